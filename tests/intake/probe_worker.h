// Workers for tests that record what reaches ProcessRecord and can hold the
// worker inside ProcessRecord until the test lets it go.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "intake/buffered_worker.h"
#include "intake/stream_filter_client.h"
#include "platform/event.h"

namespace ttx::test {

struct ProcessedRecord {
    std::vector<std::uint8_t> payload;
    std::uint8_t tag;
};

class RecordLog {
  public:
    // Worker thread: keeps the record, then waits while the log is held.
    void Add(const std::uint8_t* data, std::int32_t length, std::uint8_t tag) {
        std::unique_lock lock(mutex);
        records.push_back({std::vector<std::uint8_t>(data, data + length), tag});
        changed.notify_all();
        changed.wait(lock, [this] { return !holding; });
    }
    // From now on the worker stays inside ProcessRecord until Release.
    void Hold() {
        std::lock_guard lock(mutex);
        holding = true;
    }
    void Release() {
        std::lock_guard lock(mutex);
        holding = false;
        changed.notify_all();
    }
    // Waits until count records have reached ProcessRecord.
    void WaitForRecords(std::size_t count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return records.size() >= count; });
    }
    std::vector<ProcessedRecord> Records() {
        std::lock_guard lock(mutex);
        return records;
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    std::vector<ProcessedRecord> records;
};

class ProbeWorker : public BufferedWorker, public RecordLog {
  public:
    ProbeWorker() : BufferedWorker("probe", 0) {}
    ~ProbeWorker() override {
        Release();
        StopWorker();
    }
    void ProcessRecord(std::uint8_t* data, std::int32_t length, std::uint8_t tag) override {
        Add(data, length, tag);
    }
    // Waits until StopWorker has signalled the stop.
    void WaitForStopSignal() const {
        platform::ManualResetEvent::WaitForFirstOf(StopEvent(), StopEvent());
    }
};

class ProbeClient : public StreamFilterClient, public RecordLog {
  public:
    explicit ProbeClient(ModuleValues& moduleValues) : StreamFilterClient(moduleValues) {}
    ~ProbeClient() override {
        Release();
        StopWorker();
    }
    void ProcessRecord(std::uint8_t* data, std::int32_t length, std::uint8_t tag) override {
        Add(data, length, tag);
    }
};

}  // namespace ttx::test
