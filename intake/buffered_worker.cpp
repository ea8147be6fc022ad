// The buffered worker: ring, producer side, worker loop, start and stop.
#include "intake/buffered_worker.h"

#include <cstring>

#include "intake/ring_record.h"
#include "platform/module.h"

namespace ttx {
namespace {

std::int32_t OffsetIn(const std::uint8_t* ring, const std::uint8_t* position) {
    return static_cast<std::int32_t>(position - ring);
}

}  // namespace

BufferedWorker::BufferedWorker(const char* workerName, std::int32_t threadPriority)
    : priority(threadPriority) {
    if (workerName != nullptr) {
        std::strncpy(name, workerName, sizeof name - 1);
    }
}

BufferedWorker::~BufferedWorker() { BufferedWorker::StopWorker(); }

void BufferedWorker::ProcessRecord(std::uint8_t*, std::int32_t, std::uint8_t) {}

std::int32_t BufferedWorker::FillPercent() {
    std::int32_t used = 0;
    ringLock.Lock();
    if (ringStart != nullptr) {
        used = UsedBytes(OffsetIn(ringStart, readPos), OffsetIn(ringStart, writePos), ringSize);
    }
    const std::int32_t divisor = ringSize / 100;
    ringLock.Unlock();
    return divisor == 0 ? 0 : used / divisor;
}

bool BufferedWorker::PushRecord(const std::uint8_t* data, std::int32_t length, std::uint8_t tag) {
    if (stopEvent.IsSet()) return true;
    if (FillPercent() > dropThresholdPercent) {
        ++dropped;
        platform::SleepMilliseconds(1);
        return false;
    }

    ringLock.Lock();
    if (stopEvent.IsSet() || length <= 0 || ringStart == nullptr) {
        ringLock.Unlock();
        return true;
    }
    if (length > maxRecord) {
        ++dropped;
        ringLock.Unlock();
        return true;
    }
    const std::int32_t writeOffset = OffsetIn(ringStart, writePos);
    // The fill test alone lets a record through with too little room left;
    // such a record is refused like one above the threshold.
    if (!RecordFits(writeOffset, OffsetIn(ringStart, readPos), length, maxRecord, ringSize)) {
        ++dropped;
        ringLock.Unlock();
        platform::SleepMilliseconds(1);
        return false;
    }
    std::memcpy(writePos + RingRecord::headerSize, data, static_cast<std::size_t>(length));
    RingRecord::WriteHeader(writePos, tag, length);
    writePos = ringStart + NextRecordOffset(writeOffset, length, maxRecord, ringSize);
    dataEvent.Set();
    ringLock.Unlock();
    return true;
}

std::uint32_t BufferedWorker::ThreadStart(void* worker) {
    return static_cast<std::uint32_t>(static_cast<BufferedWorker*>(worker)->WorkerLoop());
}

std::int32_t BufferedWorker::WorkerLoop() {
    for (;;) {
        if (platform::ManualResetEvent::WaitForFirstOf(dataEvent.Event(), stopEvent.Event()) == 1) {
            return 0;
        }
        if (!DrainRing()) return 0;
    }
}

bool BufferedWorker::DrainRing() {
    // Every record is taken before the worker waits again, so that a producer
    // that stores a batch of records wakes it once for the batch.
    for (;;) {
        ringLock.Lock();
        if (stopEvent.IsSet()) {
            // Records still in the ring are discarded with it.
            ringLock.Unlock();
            return false;
        }
        if (readPos == writePos) {
            dataEvent.Reset();
            ringLock.Unlock();
            return true;
        }
        const std::uint8_t tag = RingRecord::ReadTag(readPos);
        const std::int32_t length = RingRecord::ReadLength(readPos);
        std::memcpy(recordBuffer, readPos + RingRecord::headerSize,
                    static_cast<std::size_t>(length));
        readPos =
            ringStart + NextRecordOffset(OffsetIn(ringStart, readPos), length, maxRecord, ringSize);
        const bool drained = readPos == writePos;
        if (drained) dataEvent.Reset();
        ringLock.Unlock();

        // Outside the ring lock, so that the producer can store meanwhile.
        ProcessRecord(recordBuffer, length, tag);
        if (drained) return true;
    }
}

bool BufferedWorker::StartWorker(std::int32_t newRingSize, std::int32_t newMaxRecord) {
    BufferedWorker::StopWorker();

    ringLock.Lock();
    ringSize = newRingSize;
    maxRecord = newMaxRecord;
    dropped = 0;
    recordBuffer =
        static_cast<std::uint8_t*>(platform::HeapAllocate(static_cast<std::size_t>(newMaxRecord)));
    ringStart =
        static_cast<std::uint8_t*>(platform::HeapAllocate(static_cast<std::size_t>(newRingSize)));
    writePos = ringStart;
    readPos = ringStart;
    dataEvent.Reset();
    stopEvent.Reset();
    // A worker without its events could neither sleep nor be stopped.
    if (recordBuffer != nullptr && ringStart != nullptr && dataEvent.Created() &&
        stopEvent.Created()) {
        thread = platform::StartThread(&BufferedWorker::ThreadStart, this, priority, threadId);
    }
    // Without its memory, its events or its thread the worker stays stopped:
    // no ring, so that PushRecord stores nothing and StopWorker has nothing
    // to wait for.
    if (!thread) {
        ReleaseRing();
        stopEvent.Set();
    }
    ringLock.Unlock();
    return true;
}

void BufferedWorker::StopWorker() {
    ringLock.Lock();
    const bool running = ringStart != nullptr;
    if (running) stopEvent.Set();
    ringLock.Unlock();
    if (!running) return;

    // A host that stops the module from inside its handler of the worker's
    // own message would wait for a worker that waits for the handler: the
    // wait lets the worker's send return first, and only that send.
    if (!platform::WaitForThreadEnd(thread, &workerSend)) {
        platform::TerminateThreadByForce(thread, 0xFFFFFFFF);
        platform::SleepMilliseconds(0);
    }

    ringLock.Lock();
    platform::CloseThread(thread);
    thread = {};
    threadId = 0;
    ReleaseRing();
    ringLock.Unlock();
}

void BufferedWorker::StopIfSendHandledHere() {
    // While its send waits for this thread, the worker cannot end, so no
    // StartWorker can reset the stop meanwhile.
    if (!workerSend.HandledByCallingThread()) return;
    ringLock.Lock();
    stopEvent.Set();
    ringLock.Unlock();
    workerSend.ReplyIfHandledHere(0);
}

platform::MessageResult BufferedWorker::SendFromWorker(platform::WindowHandle window,
                                                       std::uint32_t message,
                                                       platform::MessageParam wParam,
                                                       platform::MessageParam lParam) {
    return workerSend.Send(window, message, wParam, lParam);
}

void BufferedWorker::ReleaseRing() {
    platform::HeapRelease(ringStart);
    platform::HeapRelease(recordBuffer);
    ringStart = nullptr;
    writePos = nullptr;
    readPos = nullptr;
    recordBuffer = nullptr;
}

}  // namespace ttx
