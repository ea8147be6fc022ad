// A producer hands records to the BufferedWorker, which copies them into a
// ring of its own and passes them, one at a time and in order, to
// ProcessRecord on its own worker thread. The producer never waits for the
// consumer: when the ring is nearly full the record is dropped and counted.
#pragma once

#include <atomic>
#include <cstdint>

#include "intake/mirrored_event.h"
#include "intake/sync_lock.h"
#include "platform/event.h"
#include "platform/observed_send.h"
#include "platform/thread.h"
#include "platform/window_message.h"

namespace ttx {

class BufferedWorker {
  public:
    // name: at most 19 characters, or null. priority: a Windows thread priority.
    BufferedWorker(const char* name, std::int32_t priority);
    BufferedWorker(const BufferedWorker&) = delete;
    BufferedWorker& operator=(const BufferedWorker&) = delete;

    // Worker thread: handles one record. data is the worker's own copy of the
    // payload, valid until the call returns; length is 1 to maxRecord.
    virtual void ProcessRecord(std::uint8_t* data, std::int32_t length, std::uint8_t tag);
    // Stops a running worker.
    virtual ~BufferedWorker();
    // Controlling thread: stops a running worker, then starts one with an
    // empty ring of ringSize bytes (at least maxRecord + 5) for records of up
    // to maxRecord bytes. Always true; when memory or the thread cannot be
    // had, the worker stays stopped with no ring.
    virtual bool StartWorker(std::int32_t ringSize, std::int32_t maxRecord);
    // Controlling thread: stops the worker thread, waiting for it without a
    // time limit, and releases the ring. Does nothing when no worker runs.
    virtual void StopWorker();

    // Any thread: copies a record into the ring. False only when it was
    // dropped for back-pressure (the producer then slept 1 ms); true in every
    // other case, also when nothing was stored.
    bool PushRecord(const std::uint8_t* data, std::int32_t length, std::uint8_t tag);
    // Any thread: how full the ring is, in percent; 0 when there is no ring.
    std::int32_t FillPercent();
    // Records refused since the last StartWorker.
    std::int32_t DroppedCount() const { return dropped.load(); }

    // Controlling thread, before it sleeps waiting for another thread's
    // channel change: if the calling thread is handling the worker's send,
    // tells the worker to stop and lets the send return. The other thread
    // may be waiting for the worker, and the change this thread is about to
    // make stops the worker anyway.
    void StopIfSendHandledHere();

  protected:
    // True from the moment StopWorker signals the stop until the next start.
    bool StopSignalled() const { return stopEvent.IsSet(); }
    // The event behind StopSignalled, for a thread that must block until it.
    const platform::ManualResetEvent& StopEvent() const { return stopEvent.Event(); }
    // Worker thread: SendMessageA, made so that a host window thread that
    // stops the worker from its handler of this message can let it return.
    platform::MessageResult SendFromWorker(platform::WindowHandle window, std::uint32_t message,
                                           platform::MessageParam wParam,
                                           platform::MessageParam lParam);

  private:
    static std::uint32_t ThreadStart(void* worker);
    // Worker thread: takes records out of the ring until the stop event.
    std::int32_t WorkerLoop();
    // Worker thread: passes every record in the ring to ProcessRecord. True
    // once the ring is empty, false when the stop event was seen.
    bool DrainRing();
    void ReleaseRing();

    char name[20] = {};
    std::uint8_t* ringStart = nullptr;
    std::int32_t ringSize = 0;
    std::int32_t priority;
    std::uint8_t* writePos = nullptr;
    std::uint8_t* readPos = nullptr;
    // Both events change only under ringLock, which keeps their words exact.
    MirroredEvent dataEvent;
    MirroredEvent stopEvent;
    platform::ThreadHandle thread;
    std::uint32_t threadId = 0;
    SyncLock ringLock;
    std::uint8_t* recordBuffer = nullptr;
    std::int32_t maxRecord = 0;
    std::atomic<std::int32_t> dropped{0};
    platform::ObservedSend workerSend;
};

}  // namespace ttx
