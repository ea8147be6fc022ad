// A completed page for which the page store cannot grow, through the whole
// module with its worker: the page is dropped and still notified with the
// store's count, every page stored before stays as it was, and the page is
// stored when it comes again with memory to be had.
#include <gtest/gtest.h>

#include <string>

#include "platform/module.h"
#include "teletext/page_record.h"
#include "tests/faults/fault_host.h"

namespace ttx::test {
namespace {

// The store grows by 300 records; refusing every block that large fails
// each growth and nothing else the module allocates.
bool RefuseStoreGrowth(std::size_t bytes) { return bytes >= 300 * sizeof(PageRecord); }

// The `n`th of 800 different page numbers, in hex form, magazines 1 to 8.
std::uint16_t NthPage(int n) {
    const int magazine = 1 + n / 100;
    return static_cast<std::uint16_t>((magazine % 8) << 8 | (n / 10 % 10) << 4 | n % 10);
}

int Decimal(std::uint16_t page) {
    const int magazine = (page >> 8) == 0 ? 8 : page >> 8;
    return magazine * 100 + (page >> 4 & 0xF) * 10 + (page & 0xF);
}

TEST(StoreGrowthFailureTest, DropsOnlyTheNewPage) {
    // Before the first page there is no store to keep; at 300 pages the
    // store is full and the growth would double it.
    for (const int storedBefore : {0, 300}) {
        SCOPED_TRACE(storedBefore);
        FaultHost host;
        host.SetChannel(0x300);
        for (int n = 0; n < storedBefore; ++n) {
            host.Deliver(PagePes(NthPage(n), "KEPT " + std::to_string(n)));
            ASSERT_EQ(host.NextNotice().count, n + 1);
        }

        const std::uint16_t dropped = NthPage(storedBefore);
        platform::SetAllocationFailureHook(&RefuseStoreGrowth);
        host.Deliver(PagePes(dropped, "DROPPED"));
        const PageNotice notice = host.NextNotice();
        platform::SetAllocationFailureHook(nullptr);

        EXPECT_EQ(notice,
                  (PageNotice{static_cast<std::uint32_t>(Decimal(dropped) * 100), storedBefore}));
        EXPECT_FALSE(StoredRow1(Decimal(dropped)));
        for (int n = 0; n < storedBefore; ++n) {
            ASSERT_EQ(StoredRow1(Decimal(NthPage(n))), "KEPT " + std::to_string(n)) << n;
        }

        host.Deliver(PagePes(dropped, "AGAIN"));
        EXPECT_EQ(host.NextNotice().count, storedBefore + 1);
        EXPECT_EQ(StoredRow1(Decimal(dropped)), "AGAIN");
    }
}

}  // namespace
}  // namespace ttx::test
