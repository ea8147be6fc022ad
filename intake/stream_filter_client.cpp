// Registering and withdrawing the PES filter with the host, and the data
// callback that feeds the active client's ring.
#include "intake/stream_filter_client.h"

#include "platform/module.h"
#include "teletext/pes_layout.h"

namespace ttx {
namespace {

constexpr std::size_t modulePathSize = 260;

}  // namespace

StreamFilterClient::StreamFilterClient(ModuleValues& moduleValues)
    : BufferedWorker("Telext parser", 0), values(moduleValues) {}

bool StreamFilterClient::OpenFilter(std::uint32_t pid) {
    if (filterOpen.load()) CloseFilter();
    StartWorker(filterRingSize, filterMaxRecord);

    char modulePath[modulePathSize] = {};
    platform::ModuleFileName(values.moduleHandle.load(), modulePath, sizeof modulePath);

    filterRequest.deviceId = static_cast<std::uint16_t>(values.hostDeviceId.load());
    filterRequest.zero = 0;
    filterRequest.pid = static_cast<std::uint16_t>(pid | 0x8000);
    CopyModuleName(modulePath, filterRequest.moduleName);
    filterRequest.dataCallback =
        platform::ToWirePointer(reinterpret_cast<const void*>(values.onStreamData));
    filterRequest.filterHandle = 0;
    filterRequest.five = 5;
    filterRequest.allOnes = 0xFF;
    filterRequest.streamId = pes::privateStream1;
    filterRequest.zero54 = 0;
    filterRequest.three = 3;
    filterRequest.one = 1;

    // The worker runs and the client is active before the host sees the
    // request, so packets delivered while it handles the open are taken in.
    values.activeClient.store(this);
    const platform::MessageResult accepted = SendHostRequest(
        values, MSG_FILTER_OPEN, reinterpret_cast<platform::MessageParam>(&filterRequest));
    filterOpen.store(accepted != 0);
    return true;
}

bool StreamFilterClient::CloseFilter() {
    if (filterOpen.load()) {
        values.activeClient.store(nullptr);
        filterOpen.store(false);
        SendHostRequest(values, MSG_FILTER_CLOSE, filterRequest.filterHandle);
    }
    StopWorker();
    return true;
}

void DeliverStreamData(const ModuleValues& values, std::int32_t length, const std::uint8_t* data) {
    // Not a record at all: neither stored nor counted as dropped, even when
    // the ring is full.
    if (data == nullptr || length < 1) return;
    StreamFilterClient* client = values.activeClient.load();
    if (client == nullptr) return;
    client->PushRecord(data, length, 0);
}

}  // namespace ttx
