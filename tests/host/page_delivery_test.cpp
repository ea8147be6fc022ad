// Pages and subtitles of a generated service as the host receives them: the
// notifications, the pages fetched with Module_Teletext_Parser_GetPage and
// the table they are rendered with, the subtitle records, and what a stop or
// a missing notification window leaves of them.
#include <set>
#include <string>
#include <vector>

#include "tests/host/contract_fixture.h"

namespace ttx::test {
namespace {

constexpr int receptions = 2;

class PageDeliveryTest : public ContractTest {
  protected:
    // The service, decoded to its end with notifications on.
    void ReceiveService(std::int32_t option = 0) {
        ASSERT_TRUE(session.Handshake());
        session.EnableNotifications(option);
        session.host.Broadcast({{servicePid, ServiceStream(receptions)}});
        session.SetChannel({.pid = servicePid});
        session.WaitForDrain();
    }
};

std::vector<std::uint32_t> Codes(const std::vector<PageArrival>& arrivals) {
    std::vector<std::uint32_t> codes;
    for (const PageArrival& arrival : arrivals) codes.push_back(arrival.code);
    return codes;
}

// The notification's lParam is the number of pages in the store: every
// different page and subpage notified since the channel was set up, the
// pacing pages among them.
void ExpectStoreCounts(const std::vector<PageArrival>& arrivals) {
    std::set<std::uint32_t> stored;
    for (const PageArrival& arrival : arrivals) {
        stored.insert(arrival.code);
        EXPECT_EQ(arrival.pageCount, static_cast<std::int32_t>(stored.size())) << arrival.code;
    }
}

TEST_F(PageDeliveryTest, NotificationsNamePageAndSubpageAsTheyComplete) {
    ReceiveService();
    EXPECT_EQ(Codes(session.host.Arrivals()),
              (std::vector<std::uint32_t>{10000, 10100, 15001, 15002, 88800, 10000, 88800}));
    ExpectStoreCounts(session.host.AllArrivals());
}

TEST_F(PageDeliveryTest, GetPageFindsStoredPagesByTheLow16BitsOfTheirNumbers) {
    struct Case {
        const char* name;
        std::int32_t page, subpage;
        bool found;
        int row;
        std::string text;  // at the start of the row
    };
    const Case cases[] = {
        {"page 100", 100, 0, true, 1, std::string(page100Row1)},
        {"header row after its eight codes", 100, 0, true, 0, std::string(serviceHeader)},
        {"page 101", 101, 0, true, 1, std::string(page101Row1)},
        {"page 150/1", 150, 1, true, 1, std::string(page150Row1[0])},
        {"page 150/2", 150, 2, true, 1, std::string(page150Row1[1])},
        {"the subtitle page, as last received", 888, 0, true, 20, ServiceSubtitle(1, 0)},
        {"page above 16 bits", 100 + 0x10000, 0, true, 1, std::string(page100Row1)},
        {"subpage above 16 bits", 100, 0x10000, true, 1, std::string(page100Row1)},
        {"page 150 has no subpage 0", 150, 0, false, 0, ""},
        {"a page never sent", 199, 0, false, 0, ""},
        {"page -1", -1, 0, false, 0, ""},
    };
    ReceiveService();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RenderedPage rendered = session.GetPage(c.page, c.subpage);
        ASSERT_EQ(rendered.found, c.found);
        if (!c.found) {
            EXPECT_TRUE(Untouched(rendered.cells));
            continue;
        }
        // The identity table: a text cell holds the byte itself.
        const int column = c.row == 0 ? 8 : 0;
        const int end = column + static_cast<int>(c.text.size());
        EXPECT_EQ(Row(rendered.cells, c.row, column, end), Units(c.text));
    }
}

TEST_F(PageDeliveryTest, PagesRenderWithTheTableOfTheLastEnable) {
    ReceiveService();
    for (const std::int32_t option : {4, 5, 1, 0, 15}) {
        SCOPED_TRACE(option);
        const CharTable* table = session.EnableNotifications(option);
        const RenderedPage rendered = session.GetPage(100, 0);
        ASSERT_TRUE(rendered.found);
        std::u16string expected;
        for (const char byte : page100Row2) {
            expected.push_back((*table)[static_cast<std::uint8_t>(byte)]);
        }
        EXPECT_EQ(Row(rendered.cells, 2, 0, static_cast<int>(page100Row2.size())), expected);
    }
}

TEST_F(PageDeliveryTest, SubtitlesCarryTheirTextAndTimeStamp) {
    ReceiveService();
    const std::vector<SubtitleText> subtitles = session.host.Subtitles();
    ASSERT_EQ(subtitles.size(), static_cast<std::size_t>(receptions));
    for (int i = 0; i < receptions; ++i) {
        SCOPED_TRACE(i);
        const SubtitleText& subtitle = subtitles[static_cast<std::size_t>(i)];
        EXPECT_EQ(subtitle.size, sizeof(SubtitleText));
        EXPECT_EQ(subtitle.pts, static_cast<std::int64_t>(ServiceSubtitlePts(i, receptions)));
        EXPECT_EQ(Line(subtitle, 0), LineOf(ServiceSubtitle(i, 0)));
        EXPECT_EQ(Line(subtitle, 1), LineOf(ServiceSubtitle(i, 1)));
        EXPECT_EQ(Line(subtitle, 2), emptyLine);
        EXPECT_EQ(subtitle.hostDeviceId, defaultDeviceId);
    }
}

TEST_F(PageDeliveryTest, StopEmptiesTheStoreAndKeepsTheNotificationWindow) {
    ReceiveService();
    session.Stop();
    const RenderedPage afterStop = session.GetPage(100, 0);
    EXPECT_FALSE(afterStop.found);
    EXPECT_TRUE(Untouched(afterStop.cells));

    // The next channel notifies and stores again without a new Enable.
    const std::size_t before = session.host.Arrivals().size();
    session.SetChannel({.pid = servicePid});
    session.WaitForDrain();
    EXPECT_EQ(session.host.Arrivals().size(), 2 * before);
    EXPECT_TRUE(session.GetPage(100, 0).found);
}

TEST_F(ContractTest, WithoutANotificationWindowNoPageIsStored) {
    ASSERT_TRUE(session.Handshake());
    session.Api().enable(0, HostApplication::notifyMessage, 0);
    session.host.Broadcast({{servicePid, ServiceStream(receptions)}});
    session.SetChannel({.pid = servicePid});
    // The last subtitle comes with the stream's last packet: by then every
    // page has been completed.
    session.WaitForSubtitles(receptions);

    const RenderedPage rendered = session.GetPage(100, 0);
    EXPECT_FALSE(rendered.found);
    EXPECT_TRUE(Untouched(rendered.cells));
    EXPECT_TRUE(session.host.AllArrivals().empty());
}

TEST_F(ContractTest, ChannelLanguageChoosesTheSubtitleTable) {
    struct Case {
        const char* language;
        std::uint16_t firstUnit;  // of a row that begins with 0x0D, double height
    };
    // A national table shows control codes as spaces; the identity table,
    // for a language that no table matches (English among them), keeps them.
    const Case cases[] = {
        {"fra", 0x0020}, {"FRA", 0x0020}, {"ger", 0x0020}, {"eng", 0x000D}, {"zzz", 0x000D}};
    ASSERT_TRUE(session.Handshake());
    session.host.Broadcast({{servicePid, SubtitleOnce("\x0D"
                                                      "DOUBLE")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const std::size_t before = session.host.Subtitles().size();
        session.SetChannel({.pid = servicePid, .language = c.language});
        session.WaitForSubtitles(before + 1);
        const std::u16string line = Line(session.host.Subtitles().back(), 0);
        EXPECT_EQ(line[0], c.firstUnit);
        EXPECT_EQ(line.substr(1, 6), u"DOUBLE");
    }
}

}  // namespace
}  // namespace ttx::test
