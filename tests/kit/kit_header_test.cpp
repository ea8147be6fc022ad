// The host kit's header against the module's own records: every field's
// offset and size as the C++ and the C compiler lay it out, the message
// numbers and sizes, and calls through the kit's prototypes into the module
// (the linked code natively, the DLL through the kit's MinGW import library
// on Windows), which a wrong calling convention or argument type would break.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charsets/char_table.h"
#include "host/module_records.h"
#include "intake/filter_request.h"
#include "intake/host_interface.h"
#include "teletext/page_rendering.h"
#include "teletext/subtitle_text.h"
#include "teletext_module.h"
#include "tests/kit/kit_fields.h"

namespace {

// One comparison of a field in the kit's record with the same field in the module's. A whole
// record is entered with offset 0 on both sides, so the same checks cover fields and record sizes.
struct FieldCase {
    std::string name;
    std::size_t kitOffset, kitSize, moduleOffset, moduleSize;
};

// The kit's records are global and the module's live in ttx, so `::record` and `ttx::record` pick
// the two declarations of one name. X(ModuleInfo, size) yields "ModuleInfo.size", then the kit's
// offset and size, then the module's.
#define CPP_FIELD(record, field)                                             \
    {#record "." #field, offsetof(::record, field), sizeof(::record::field), \
     offsetof(ttx::record, field), sizeof(ttx::record::field)},
#define CPP_RECORD(record) {#record, 0, sizeof(::record), 0, sizeof(ttx::record)},

// Fields come first and records after them, as in kitLayoutsC, because the test pairs the two
// arrays by index.
const FieldCase recordCases[] = {KIT_RECORD_FIELDS(CPP_FIELD) KIT_RECORDS(CPP_RECORD)};

TEST(KitLayout, EveryFieldSitsWhereTheModuleHasItInCAndCpp) {
    // This has to stop the test on a mismatch: the loop indexes kitLayoutsC by the length of
    // recordCases and would read past the end of a shorter C array.
    ASSERT_EQ(kitLayoutCountC, std::size(recordCases));
    for (std::size_t i = 0; i < std::size(recordCases); ++i) {
        const FieldCase& c = recordCases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kitOffset, c.moduleOffset);
        EXPECT_EQ(c.kitSize, c.moduleSize);
        // Compares characters, since one side is a std::string. Equal names show that entry i
        // means the same field on the C side.
        EXPECT_EQ(kitLayoutsC[i].name, c.name);
        EXPECT_EQ(kitLayoutsC[i].offset, c.kitOffset);
        EXPECT_EQ(kitLayoutsC[i].size, c.kitSize);
    }
}

TEST(KitLayout, ChannelInfoHasTheBytesTheModuleReads) {
    namespace channel = ttx::channel_info;
    // The module has only byte offsets for this record, so the sizes expected of it are written
    // out here.
    const FieldCase cases[] = {
        {"teletextPid", offsetof(ChannelInfo, teletextPid), sizeof(ChannelInfo::teletextPid),
         channel::teletextPid, 4},
        {"language", offsetof(ChannelInfo, language), sizeof(ChannelInfo::language),
         channel::language, 4},
        {"subtitlePageBcd", offsetof(ChannelInfo, subtitlePageBcd), 1, channel::subtitlePageBcd, 1},
        {"subtitleMagazine", offsetof(ChannelInfo, subtitleMagazine), 1, channel::subtitleMagazine,
         1},
        {"teletextType", offsetof(ChannelInfo, teletextType), 1, channel::teletextType, 1},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kitOffset, c.moduleOffset);
        EXPECT_EQ(c.kitSize, c.moduleSize);
    }
    // The kit's record may be longer than what the module reads, but not shorter.
    EXPECT_GE(sizeof(ChannelInfo), channel::minimumSize);
}

TEST(KitLayout, NumbersAndTablesAreTheModules) {
    EXPECT_EQ(WM_USER_MESSAGE, ttx::WM_USER_MESSAGE);
    EXPECT_EQ(static_cast<std::uint32_t>(::MSG_FILTER_OPEN), ttx::MSG_FILTER_OPEN);
    EXPECT_EQ(static_cast<std::uint32_t>(::MSG_FILTER_CLOSE), ttx::MSG_FILTER_CLOSE);
    EXPECT_EQ(static_cast<std::uint32_t>(::MSG_SUBTITLE_TEXT), ttx::MSG_SUBTITLE_TEXT);
    EXPECT_EQ(SUBTITLE_LINES, ttx::subtitleLines);
    EXPECT_EQ(SUBTITLE_LINE_UNITS, ttx::subtitleLineUnits);
    EXPECT_EQ(PAGE_CELLS, ttx::renderedCells);
    EXPECT_EQ(sizeof(::CharTable), sizeof(ttx::CharTable));
    // With the equal sizes above, offset 0 places the units where the module's own table starts.
    EXPECT_EQ(offsetof(::CharTable, units), 0u);
}

TEST(KitExports, TheModuleAnswersThroughTheKitPrototypes) {
    ModuleInfo info{};
    // One byte below the size that is accepted further down. The refusal must leave moduleKind at
    // the zero it was initialised with.
    info.size = 35;
    info.interfaceVersion = 120;
    EXPECT_FALSE(Module_GetInfo(&info));
    EXPECT_EQ(info.moduleKind, 0u);
    // The same record with the accepted size. Its interfaceVersion still holds the caller's 120,
    // so reading 133 afterwards proves that the call overwrites it.
    info.size = 36;
    ASSERT_TRUE(Module_GetInfo(&info));
    EXPECT_EQ(info.moduleKind, 105u);
    EXPECT_EQ(info.interfaceVersion, 133u);
    EXPECT_EQ(info.moduleCount, 1u);
    EXPECT_EQ(info.moduleVersion, 133u);

    ModuleSubInfo sub{};
    sub.size = 36;
    ASSERT_TRUE(Module_GetSubInfo(&sub));
    EXPECT_EQ(sub.capabilities, 0x10060000u);
    EXPECT_EQ(sub.enabled, 1);
    EXPECT_EQ(sub.filterActive, 0);

    // Sub-module 0 is started from C here, and the Module_Stop at the end of the test pairs with
    // it.
    EXPECT_EQ(KitStartFromC(), 1);
    // The last argument selects the table: the units must equal those of CharTableFor(2), compared
    // by content and not by address.
    const ::CharTable* table = Module_Teletext_Parser_Enable(0, 0x8001, 2);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(std::memcmp(table->units, ttx::CharTableFor(2)->data(), sizeof table->units), 0);

    // No page has been fed, so the request must fail and leave the marker in the first cell as it
    // was.
    std::uint16_t cells[PAGE_CELLS] = {0x1234};
    EXPECT_FALSE(Module_Teletext_Parser_GetPage(100, 0, cells));
    EXPECT_EQ(cells[0], 0x1234);
    EXPECT_TRUE(Module_SetChannel(nullptr));
    EXPECT_TRUE(Module_Stop());
}

}  // namespace
