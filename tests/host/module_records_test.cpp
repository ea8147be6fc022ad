// The handshake records as the host sees them: what Module_GetInfo and
// Module_GetSubInfo read, write and keep, what Module_Start answers, and the
// table that Module_Teletext_Parser_Enable hands out.
#include <cstring>
#include <limits>
#include <vector>

#include "intake/host_interface.h"
#include "platform/wire_pointer.h"
#include "tests/host/contract_fixture.h"

namespace ttx::test {
namespace {

// No window of the test's: requests sent there reach nobody.
constexpr platform::WindowHandle unusedWindow = 0x0BAD0BAD;

// Takes the object by reference, so an array keeps its length: Bytes(name) on a 20-byte array
// gives all 20 bytes. Comparing the vectors checks padding and untouched fields too, not just the
// named members.
template <typename Record>
std::vector<std::uint8_t> Bytes(const Record& record) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(&record);
    return {first, first + sizeof record};
}

// A record with room after it, every byte patterned, so that a write to a
// byte that the module must leave alone shows.
template <typename Record>
struct Padded {
    // Filling in the constructor body overwrites whatever the record's own initializers have set,
    // so a test must assign each field whose value matters after construction.
    Padded() { std::memset(this, 0xA5, sizeof *this); }
    Record record;
    std::uint8_t after[8];
};

// A record's acceptance is checked twice: in the bytes getInfo leaves behind, and in the device id
// of the filter request that the next channel sends. The second check shows that a refused record
// has not replaced what the earlier handshake stored.
TEST_F(ContractTest, GetInfoTakesOnlyLargeEnoughRecordsOfRecentHosts) {
    struct Case {
        const char* name;
        std::uint32_t size;
        std::uint32_t version;
        std::uint32_t deviceId;
        bool accepted;
        // The low 16 bits of the id in force: a refusal keeps 0x00ABCDEF, which gives 0xCDEF.
        std::uint16_t requestDeviceId;  // in the next filter request
    };
    // Each case follows a handshake with device id 0x00ABCDEF.
    const Case cases[] = {
        {"size 35", 35, 120, 0x1111, false, 0xCDEF},
        {"version 119", 36, 119, 0x1111, false, 0xCDEF},
        {"size 36, version 120", 36, 120, 0x1111, true, 0x1111},
        {"size and version compared unsigned", 0x80000000, 0x80000000, 0x2222, true, 0x2222},
        {"device id 0 stands for 256", 36, 120, 0, true, 0x0100},
    };
    // The handshake is repeated for each case, since an accepted case replaces the stored device
    // id and the next refusal must fall back to the default one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(session.Handshake(defaultDeviceId));
        Padded<ModuleInfo> info;
        info.record.size = c.size;
        info.record.interfaceVersion = c.version;
        // A refused record names another window: requests must keep going
        // to the one of the accepted handshake.
        info.record.hostWindow = c.accepted ? session.window.Handle() : unusedWindow;
        info.record.hostDeviceId = c.deviceId;
        // Copied before the call, so the fields not assigned below must come back exactly as they
        // went in.
        Padded<ModuleInfo> expected = info;
        if (c.accepted) {
            expected.record.moduleKind = 105;
            expected.record.interfaceVersion = 133;
            expected.record.moduleCount = 1;
            expected.record.moduleVersion = 133;
        }

        EXPECT_EQ(session.Api().getInfo(&info.record), c.accepted);
        EXPECT_EQ(Bytes(info), Bytes(expected));

        // The host's message list grows across the cases, so the request is found by comparing
        // counts: exactly one more open must follow SetChannel.
        const std::size_t opensBefore = OfCode(session.host.Messages(), MSG_FILTER_OPEN).size();
        session.SetChannel({.pid = 0x42C});
        const std::vector<HostMessage> opens = OfCode(session.host.Messages(), MSG_FILTER_OPEN);
        ASSERT_EQ(opens.size(), opensBefore + 1);
        EXPECT_EQ(opens.back().request.deviceId, c.requestDeviceId);
        session.Stop();
    }
}

// The record is compared whole after each call, because a refused one may have changed as well:
// the copy between the two number fields happens before the number is judged.
TEST_F(ContractTest, GetSubInfoDescribesSubModuleZeroAlone) {
    struct Case {
        const char* name;
        std::uint32_t size;
        std::uint8_t copyByte;
        // The numbers at byte offsets 4 and 8 before the call; at4After and at8After are the same
        // fields after it.
        std::uint32_t at4, at8;
        bool withName;
        bool accepted;
        std::uint32_t at4After, at8After;
    };
    // In the second case 9 and 3 become 3 and 3, and 3 is refused; in the third, 0 and 7 become 0
    // and 0, which is accepted. Size 35 fails before any copy.
    const Case cases[] = {
        {"size 35", 35, 0, 0, 0, true, false, 0, 0},
        {"nonzero byte: 8 copied to 4", 36, 1, 9, 3, true, false, 3, 3},
        {"zero byte: 4 copied to 8", 36, 0, 0, 7, true, true, 0, 0},
        {"any nonzero byte copies from 8", 36, 0x80, 5, 0, true, true, 0, 0},
        {"sub-module 2 copied to 8", 36, 0, 2, 0, true, false, 2, 2},
        {"null display name", 36, 0, 0, 0, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four bytes longer than the 16 that are written, so a write past the terminator shows as
        // a lost 0xEE.
        std::uint8_t name[20];
        std::memset(name, 0xEE, sizeof name);
        Padded<ModuleSubInfo> info;
        info.record.size = c.size;
        info.record.copyFromCheck = c.copyByte;
        info.record.subModuleNumber = c.at4;
        info.record.subModuleNumberCheck = c.at8;
        info.record.displayName = c.withName ? platform::ToWirePointer(name) : 0;
        Padded<ModuleSubInfo> expected = info;
        std::uint8_t expectedName[20];
        std::memset(expectedName, 0xEE, sizeof expectedName);
        // Depends on the size alone, not on acceptance: a refused sub-module number still leaves
        // its copy behind.
        if (c.size >= 36) {
            expected.record.subModuleNumber = c.at4After;
            expected.record.subModuleNumberCheck = c.at8After;
        }
        if (c.accepted) {
            expected.record.capabilities = 0x10060000;
            expected.record.enabled = 1;
            expected.record.filterActive = 0;
            // The 15 characters and the terminating zero.
            if (c.withName) std::memcpy(expectedName, "Teletext parser", 16);
        }

        EXPECT_EQ(session.Api().getSubInfo(&info.record), c.accepted);
        EXPECT_EQ(Bytes(info), Bytes(expected));
        EXPECT_EQ(Bytes(name), Bytes(expectedName));
    }
}

// The flag is read before, during and after a channel, in both rounds, so a value left over from
// the accepted round would show in the refused one.
TEST_F(ContractTest, FilterActiveTellsWhetherTheHostAcceptedTheFilter) {
    struct Case {
        const char* name;
        bool accept;
        std::uint8_t whileOpen;
    };
    const Case cases[] = {{"accepted", true, 1}, {"refused", false, 0}};
    ASSERT_TRUE(session.Handshake());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede SetChannel, which is what makes the module send its open request.
        session.host.AcceptOpens(c.accept);
        EXPECT_EQ(session.FilterActive(), 0);
        session.SetChannel({.pid = servicePid});
        EXPECT_EQ(session.FilterActive(), c.whileOpen);
        session.Stop();
        EXPECT_EQ(session.FilterActive(), 0);
    }
}

TEST_F(ContractTest, StartAnswersForSubModuleZeroAndDoesNothingElse) {
    struct Case {
        std::int32_t subModule;
        bool result;
    };
    const Case cases[] = {{0, true}, {1, false}, {-1, false}};
    ASSERT_TRUE(session.Handshake());
    session.SetChannel({.pid = servicePid});
    // Counted after the channel's own open request, so any later growth comes from start.
    const std::size_t messagesBefore = session.host.Messages().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subModule);
        EXPECT_EQ(session.Api().start(c.subModule), c.result);
        EXPECT_EQ(session.FilterActive(), 1);
        EXPECT_EQ(session.host.Messages().size(), messagesBefore);
    }
}

TEST_F(ContractTest, EnableHandsOutOneTablePerOption) {
    struct Case {
        std::int32_t option;
        bool identity;
    };
    // Options 0, 15 and above, and negative ones share the identity table; 1, 4 and 14, within 1
    // to 14, get another.
    const Case cases[] = {
        {0, true},  {15, true}, {-1, true},  {std::numeric_limits<std::int32_t>::max(), true},
        {1, false}, {4, false}, {14, false},
    };
    const CharTable* identity = session.Api().enable(0, HostApplication::notifyMessage, 0);
    ASSERT_NE(identity, nullptr);
    for (std::size_t unit = 0; unit < identity->size(); ++unit) {
        EXPECT_EQ((*identity)[unit], unit);
    }
    // Tables are compared by address: asking twice must give the same pointer, and the identity
    // options must give the very table checked above, not an equal copy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const CharTable* table = session.Api().enable(0, HostApplication::notifyMessage, c.option);
        EXPECT_EQ(session.Api().enable(0, HostApplication::notifyMessage, c.option), table);
        EXPECT_EQ(table == identity, c.identity);
    }
}

}  // namespace
}  // namespace ttx::test
