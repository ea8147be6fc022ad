// Hosts and windows that do not play along: a host that refuses the filter,
// a host window that is null or already destroyed, a notification window
// that is null or already destroyed. A message to no window reaches nobody
// and gives 0; the module goes on as its contract says and keeps its pages.
#include <gtest/gtest.h>

#include "host/module_context.h"
#include "host/module_exports.h"
#include "tests/faults/fault_host.h"

namespace ttx::test {
namespace {

TEST(HostWindowFaultTest, ARefusedFilterStillDecodesAndIsNeverClosed) {
    FaultHost host;
    host.AcceptOpen(false);
    host.SetChannel(0x300);
    EXPECT_EQ(host.Opens(), 1);
    EXPECT_FALSE(host.FilterActive());

    // The worker runs for a refused filter: data that arrives is decoded.
    host.Deliver(PagePes(0x301, "REFUSED"));
    EXPECT_EQ(host.NextNotice(), (PageNotice{30100, 1}));
    EXPECT_EQ(StoredRow1(301), "REFUSED");

    host.SetChannel(0x300);
    EXPECT_EQ(host.Opens(), 2);
    Module_Stop();
    EXPECT_EQ(host.Closes(), 0);
    EXPECT_FALSE(StoredRow1(301));
    EXPECT_EQ(Parser().PageCapacity(), 0);
}

TEST(HostWindowFaultTest, WithoutAHostWindowRequestsGiveZeroAndDecodingGoesOn) {
    for (const HostWindowKind kind : {HostWindowKind::null, HostWindowKind::destroyed}) {
        SCOPED_TRACE(kind == HostWindowKind::null ? "null" : "destroyed");
        FaultHost host(kind);
        host.SetChannel(0x300);
        EXPECT_EQ(host.Opens(), 0);
        EXPECT_FALSE(host.FilterActive());

        // The subtitle's request reaches no window and does not hold the
        // worker: the page after it is decoded and notified.
        host.Deliver(SubtitlePes("NOBODY READS THIS"));
        host.Deliver(PagePes(0x301, "STILL HERE"));
        EXPECT_EQ(host.NextNotice(), (PageNotice{88800, 1}));
        EXPECT_EQ(host.NextNotice(), (PageNotice{30100, 2}));
        EXPECT_EQ(StoredRow1(301), "STILL HERE");

        EXPECT_TRUE(Module_Stop());
        EXPECT_EQ(host.Closes(), 0);
        EXPECT_FALSE(StoredRow1(301));
    }
}

TEST(HostWindowFaultTest, ANullNotificationWindowStoresNothingNewAndKeepsThePages) {
    FaultHost host;
    host.SetChannel(0x300);
    host.Deliver(PagePes(0x301, "BEFORE"));
    EXPECT_EQ(host.NextNotice(), (PageNotice{30100, 1}));

    Module_Teletext_Parser_Enable(0, faultNotifyMessage, 0);
    host.Deliver(PagePes(0x302, "NOT STORED"));
    host.Deliver(PagePes(0x301, "NOT REPLACED"));
    // Subtitles do not depend on the notification window: once the host has
    // this one, both pages before it have been decoded.
    host.Deliver(SubtitlePes("MARK"));
    EXPECT_EQ(host.NextSubtitle(), "MARK");

    EXPECT_FALSE(StoredRow1(302));
    EXPECT_EQ(StoredRow1(301), "BEFORE");
    EXPECT_EQ(Parser().PageCount(), 1);
}

TEST(HostWindowFaultTest, ADestroyedNotificationWindowStillGetsPagesStored) {
    FaultHost host;
    host.SetChannel(0x300);
    Module_Teletext_Parser_Enable(FaultHost::DestroyedWindow(), faultNotifyMessage, 0);
    host.Deliver(PagePes(0x301, "UNANNOUNCED"));
    host.Deliver(SubtitlePes("MARK"));
    EXPECT_EQ(host.NextSubtitle(), "MARK");
    EXPECT_EQ(StoredRow1(301), "UNANNOUNCED");

    // Back to a live window: the notification of page 301 went nowhere and
    // is not queued anywhere; the next page is announced with the full
    // count. The subtitle page's own notification follows its text and may
    // still find the live window.
    Module_Teletext_Parser_Enable(host.NotifyWindow(), faultNotifyMessage, 0);
    host.Deliver(PagePes(0x302, "ANNOUNCED"));
    PageNotice notice = host.NextNotice();
    if (notice.code == 88800) notice = host.NextNotice();
    EXPECT_EQ(notice, (PageNotice{30200, 3}));
}

}  // namespace
}  // namespace ttx::test
