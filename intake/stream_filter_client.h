// A BufferedWorker whose records are the PES packets of one PID, which the
// host filters out of the transport stream after MSG_FILTER_OPEN and hands to
// OnStreamData on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>

#include "intake/buffered_worker.h"
#include "intake/filter_request.h"
#include "intake/module_values.h"

namespace ttx {

// The ring that OpenFilter starts the worker with, in bytes, and the largest
// record it takes: one PES packet per record.
inline constexpr std::int32_t filterRingSize = 100000;
inline constexpr std::int32_t filterMaxRecord = 10000;

class StreamFilterClient : public BufferedWorker {
  public:
    // values: the module-wide values that the client reads and whose
    // activeClient it sets; they outlive the client.
    explicit StreamFilterClient(ModuleValues& values);

    // Calling thread: closes a registered filter (through the virtual
    // CloseFilter), restarts the worker with a 100000-byte ring for records of
    // up to 10000 bytes, makes this the active client and sends
    // MSG_FILTER_OPEN. Always true; a refusal shows only in FilterOpen().
    virtual bool OpenFilter(std::uint32_t pid);
    // Calling thread: sends MSG_FILTER_CLOSE if the filter is registered, then
    // stops the worker. Always true.
    virtual bool CloseFilter();

    // True while the host has accepted the last open and no close followed.
    bool FilterOpen() const { return filterOpen.load(); }
    const FilterRequest& Request() const { return filterRequest; }

  protected:
    ModuleValues& Values() const { return values; }

    // The request lives here so that its address stays valid for the host.
    FilterRequest filterRequest{};
    std::atomic<bool> filterOpen{false};

  private:
    ModuleValues& values;
};

// The host's data thread, through the module's data callback: pushes one
// PES packet into the ring of the values' active client with tag 0, or
// drops it when no client is active. Null data and a length below 1 are
// ignored.
void DeliverStreamData(const ModuleValues& values, std::int32_t length, const std::uint8_t* data);

}  // namespace ttx
