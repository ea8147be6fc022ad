// The stream filter client against a host window: the request record, the
// order of the host messages, and the data callback.
#include "intake/stream_filter_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <mutex>

#include "intake/host_interface.h"
#include "platform/host_window_thread.h"
#include "tests/intake/probe_worker.h"
#include "tests/support/test_module_values.h"

namespace ttx {
namespace {

using test::ProbeClient;

struct HostRequest {
    std::uint32_t code;
    // For an open request the address of the client's FilterRequest, for a close the filter
    // handle.
    platform::MessageParam lParam;
    FilterRequest request;  // as the host saw it, for MSG_FILTER_OPEN
};

// Plays the host application: answers the requests, keeps a copy of each
// and stores its own handle in every accepted filter request.
class RecordingHost {
  public:
    explicit RecordingHost(bool acceptFilters)
        : accept(acceptFilters),
          window(
              [this](std::uint32_t message, platform::MessageParam wParam,
                     platform::MessageParam lParam) { return Handle(message, wParam, lParam); }) {
        values.hostWindow = window.Handle();
        // Wider than 16 bits: the request is expected to carry the low half alone, 0x2345.
        values.hostDeviceId = 0x00012345;
    }

    std::vector<HostRequest> Requests() {
        std::lock_guard lock(mutex);
        return requests;
    }

    std::uint32_t nextFilterHandle = 0xCAFE0001;
    test::TestModuleValues values;

  private:
    platform::MessageResult Handle(std::uint32_t message, platform::MessageParam wParam,
                                   platform::MessageParam lParam) {
        if (message != WM_USER_MESSAGE) return 0;
        std::lock_guard lock(mutex);
        HostRequest seen{static_cast<std::uint32_t>(wParam), lParam, {}};
        if (seen.code == MSG_FILTER_OPEN) {
            auto* request = reinterpret_cast<FilterRequest*>(lParam);
            // Copied before the handle is stored, so the record shows filterHandle as the client
            // sent it; the tests expect 0 there.
            seen.request = *request;
            if (accept) request->filterHandle = nextFilterHandle++;
        }
        requests.push_back(seen);
        return accept ? 1 : 0;
    }

    bool accept;
    std::mutex mutex;
    std::vector<HostRequest> requests;
    // Declared last, so it is created after and destroyed before the members that its callback
    // uses through Handle.
    platform::HostWindowThread window;
};

void Deliver(const FilterRequest& request, const std::vector<std::uint8_t>& packet) {
    // The host calls whatever address the request carries at offset 40.
    const auto callback =
        reinterpret_cast<StreamDataCallback>(platform::FromWirePointer(request.dataCallback));
    // ASSERT_NE leaves Deliver alone, not the calling test, but in time to avoid a call through
    // null.
    ASSERT_NE(callback, nullptr);
    // The first argument matches no handle that RecordingHost gives out, and the tests still
    // expect the packet at the worker.
    callback(0xDEADBEEF, static_cast<std::int32_t>(packet.size()), packet.data());
}

TEST(StreamFilterClientTest, RequestCarriesTheHostsValues) {
    RecordingHost host(true);
    // Declared after the host, so it is destroyed first, while the host's window and values still
    // exist.
    ProbeClient client(host.values);
    client.OpenFilter(0x0100);

    const auto requests = host.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, MSG_FILTER_OPEN);
    const FilterRequest& sent = requests[0].request;
    EXPECT_EQ(sent.deviceId, 0x2345);
    EXPECT_EQ(sent.zero, 0);
    // PID 0x0100 with bit 15 set; likewise 0x0200 goes out as 0x8200.
    EXPECT_EQ(sent.pid, 0x8100);
    EXPECT_EQ(sent.filterHandle, 0u);
    EXPECT_EQ(sent.five, 5u);
    EXPECT_EQ(sent.allOnes, 0xFF);
    EXPECT_EQ(sent.streamId, 0xBD);
    EXPECT_EQ(sent.zero54, 0);
    EXPECT_EQ(sent.three, 3);
    EXPECT_EQ(sent.one, 1);
    EXPECT_EQ(platform::FromWirePointer(sent.dataCallback),
              reinterpret_cast<void*>(host.values.onStreamData));

    char path[260] = {};
    platform::ModuleFileName(host.values.moduleHandle, path, sizeof path);
    char expectedName[30];
    // The expected name comes from the same CopyModuleName, so this checks which module's name is
    // sent; the copying itself is tested in FilterRequestTest.
    CopyModuleName(path, expectedName);
    EXPECT_EQ(std::memcmp(sent.moduleName, expectedName, sizeof expectedName), 0);
    EXPECT_TRUE(client.FilterOpen());
    client.CloseFilter();
}

TEST(StreamFilterClientTest, ClosesTheOldFilterBeforeOpeningTheNext) {
    RecordingHost host(true);
    ProbeClient client(host.values);
    client.OpenFilter(0x0100);
    client.OpenFilter(0x0200);
    client.CloseFilter();

    const auto requests = host.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].code, MSG_FILTER_OPEN);
    EXPECT_EQ(requests[1].code, MSG_FILTER_CLOSE);
    EXPECT_EQ(requests[1].lParam, 0xCAFE0001u);  // the handle the host stored
    EXPECT_EQ(requests[2].code, MSG_FILTER_OPEN);
    EXPECT_EQ(requests[2].request.pid, 0x8200);
    // The handle of the first filter is not carried into the new request.
    EXPECT_EQ(requests[2].request.filterHandle, 0u);
    EXPECT_EQ(requests[3].code, MSG_FILTER_CLOSE);
    EXPECT_EQ(requests[3].lParam, 0xCAFE0002u);
    // Closing a registered filter clears activeClient; after a refused open it stays set.
    EXPECT_EQ(host.values.activeClient.load(), nullptr);
    EXPECT_FALSE(client.FilterOpen());
}

TEST(StreamFilterClientTest, RefusedFilterStillFeedsTheWorkerAndClosesSilently) {
    RecordingHost host(false);
    ProbeClient client(host.values);
    client.OpenFilter(0x0100);
    client.OpenFilter(0x0101);  // nothing registered: no close goes out
    EXPECT_FALSE(client.FilterOpen());
    EXPECT_EQ(host.values.activeClient.load(), &client);

    const std::vector<std::uint8_t> packet = {0x00, 0x00, 0x01, 0xBD, 0x42};
    Deliver(client.Request(), packet);
    // Without this wait the close could stop the worker while the packet is still queued, and the
    // stop discards queued records.
    client.WaitForRecords(1);
    client.CloseFilter();
    EXPECT_EQ(host.values.activeClient.load(), &client);  // unchanged by a close of nothing
    Deliver(client.Request(), packet);                    // the worker is stopped: lost

    const auto requests = host.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].code, MSG_FILTER_OPEN);
    EXPECT_EQ(requests[1].code, MSG_FILTER_OPEN);
    const auto records = client.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].payload, packet);
    EXPECT_EQ(records[0].tag, 0);
}

TEST(StreamFilterClientTest, WithoutAHostWindowTheOpenIsRefused) {
    test::TestModuleValues values;  // no host window
    ProbeClient client(values);
    client.OpenFilter(17);
    EXPECT_FALSE(client.FilterOpen());
    EXPECT_EQ(values.activeClient.load(), &client);
    client.CloseFilter();
}

TEST(StreamFilterClientTest, DataAfterTheCloseIsIgnored) {
    RecordingHost host(true);
    ProbeClient client(host.values);
    client.OpenFilter(0x0100);
    // A copy of the request, as held by a host that still calls the old address after the close.
    const FilterRequest request = client.Request();
    const std::vector<std::uint8_t> packet(184, 0x55);
    Deliver(request, packet);
    client.WaitForRecords(1);
    client.CloseFilter();
    Deliver(request, packet);
    // No wait is needed here: with the worker stopped, nothing can add a second record later.
    EXPECT_EQ(client.Records().size(), 1u);
}

// What the host may hand over that is not a packet: no data, or no bytes.
// Neither is stored nor counted as dropped, and the next packet still comes
// through.
TEST(StreamFilterClientTest, DataCallbackIgnoresNullDataAndLengthsBelowOne) {
    struct Case {
        const char* name;
        bool nullData;
        std::int32_t length;
    };
    // The null case with 20000 bytes tests the order of the checks: a length above the maximum
    // counts as dropped, so DroppedCount stays 0 only if null data is turned away before that.
    const Case cases[] = {
        {"null, 100 bytes", true, 100},
        {"null, above the largest record", true, 20000},
        {"null, 0 bytes", true, 0},
        {"null, -1", true, -1},
        {"data, 0 bytes", false, 0},
        {"data, -1", false, -1},
        {"data, INT_MIN", false, std::numeric_limits<std::int32_t>::min()},
    };
    RecordingHost host(true);
    ProbeClient client(host.values);
    client.OpenFilter(0x0100);
    const auto callback = reinterpret_cast<StreamDataCallback>(
        platform::FromWirePointer(client.Request().dataCallback));
    const std::vector<std::uint8_t> packet(184, 0x55);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        callback(0, c.length, c.nullData ? nullptr : packet.data());
    }
    Deliver(client.Request(), packet);
    // Records arrive in the order they were pushed, so this packet also marks the end: had one of
    // the earlier calls been stored, it would stand at index 0 and the checks below would fail.
    client.WaitForRecords(1);
    ASSERT_EQ(client.Records().size(), 1u);
    EXPECT_EQ(client.Records()[0].payload, packet);
    EXPECT_EQ(client.DroppedCount(), 0);
    client.CloseFilter();
}

TEST(FilterRequestTest, ModuleNameIsCopiedAsStrncpyWithThirty) {
    struct Case {
        const char* path;
        const char* name;  // the expected 30 bytes, as far as they are not NUL
        std::size_t nameLength;
    };
    // The name lengths run across the limit of 30: 21 leaves nine NULs, 29 leaves one, and 30 or
    // more fill the array with no terminator. The result therefore has to be compared by length
    // and not as a C string.
    const Case cases[] = {
        {"C:\\Host\\TeletextParser.module", "TeletextParser.module", 21},
        {"C:\\Host\\ABCDEFGHIJKLMNOPQRSTUVWXYZ012", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012", 29},
        {"C:\\Host\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 30},
        {"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 30},
        {"NoDirectory.module", "NoDirectory.module", 18},
        {"C:\\Host\\", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char name[30];
        // The filler is not NUL, so a byte that CopyModuleName leaves unwritten fails the check of
        // the bytes after the name.
        std::memset(name, 0x7A, sizeof name);
        CopyModuleName(c.path, name);
        EXPECT_EQ(std::memcmp(name, c.name, c.nameLength), 0);
        for (std::size_t i = c.nameLength; i < sizeof name; ++i) EXPECT_EQ(name[i], '\0') << i;
    }
}

}  // namespace
}  // namespace ttx
