// A BufferedWorker whose records are the PES packets of one PID, which the
// host filters out of the transport stream after MSG_FILTER_OPEN and hands to
// OnStreamData on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>

#include "intake/buffered_worker.h"
#include "intake/filter_request.h"

namespace ttx {

// The ring that OpenFilter starts the worker with, in bytes, and the largest
// record it takes: one PES packet per record.
inline constexpr std::int32_t filterRingSize = 100000;
inline constexpr std::int32_t filterMaxRecord = 10000;

class StreamFilterClient : public BufferedWorker {
  public:
    StreamFilterClient();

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
    // The request lives here so that its address stays valid for the host.
    FilterRequest filterRequest{};
    std::atomic<bool> filterOpen{false};
};

// The client that OnStreamData feeds: set by OpenFilter before the request
// goes out, cleared by the close of a registered filter.
extern std::atomic<StreamFilterClient*> activeClient;

// The host's data thread: pushes one PES packet into the active client's
// ring with tag 0, or drops it.
void OnStreamData(std::uint32_t ignored, std::int32_t length, const std::uint8_t* data);

}  // namespace ttx
