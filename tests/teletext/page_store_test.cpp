// The page store: entries per page and subpage, replacement in place,
// growth by 300 entries, emptying, and the resetting flag.
#include "teletext/page_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/module.h"

namespace ttx {
namespace {

using Rows = std::vector<std::pair<int, std::string>>;

// A completed page as the decoder hands it over, with the given rows.
MagazineBuffer Page(std::uint16_t pageNumber, std::uint16_t subpageNumber, const Rows& rows) {
    // Rows that are not listed stay zero and unflagged. A store that copied them anyway would show
    // zeros instead of its own spaces.
    MagazineBuffer buffer = {};
    buffer.record.pageNumber = pageNumber;
    buffer.record.subpageNumber = subpageNumber;
    buffer.rowPresent[0] = 1;
    for (const auto& [row, text] : rows) {
        // The text is copied without terminator or padding, so it must fit into the row, and the
        // rest of the row stays zero.
        std::memcpy(buffer.record.rows[row], text.data(), text.size());
        buffer.rowPresent[row] = 1;
    }
    return buffer;
}

class PageStoreTest : public ::testing::Test {
  protected:
    std::int32_t Store(std::uint16_t page, std::uint16_t subpage, const Rows& rows) {
        return store.StorePage(Page(page, subpage, rows));
    }

    // The first byte of a row of a stored page.
    std::uint8_t FirstByte(std::uint16_t page, std::uint16_t subpage, int row) {
        // The index is looked up afresh on each call, so a test also proves that the page can be
        // found and not just that its bytes are somewhere in the store.
        const std::int32_t index = store.FindPage(page, subpage);
        EXPECT_NE(index, -1) << page << "/" << subpage;
        // EXPECT_NE does not end the test, so a missing page has to be kept away from Page(),
        // which needs a valid index.
        return index == -1 ? 0 : store.Page(index).rows[row][0];
    }

    // The store works on this very flag, so a test can change it between calls. It is declared
    // before the store, so it is constructed earlier and destroyed later.
    std::atomic<bool> resetting{false};
    PageStore store{resetting};
};

TEST_F(PageStoreTest, PageReceivedAgainKeepsTheRowsItDidNotBring) {
    EXPECT_EQ(Store(100, 0, {{1, "FIRST"}, {5, "FIVE"}}), 0);
    // Index 0 again shows that the second reception reuses the entry. It brings only row 1, so row
    // 5 has to survive from the first.
    EXPECT_EQ(Store(100, 0, {{1, "SECOND"}}), 0);
    EXPECT_EQ(store.PageCount(), 1);
    EXPECT_EQ(FirstByte(100, 0, 1), 'S');
    EXPECT_EQ(FirstByte(100, 0, 5), 'F');
    const PageRecord& entry = store.Page(0);
    for (const std::uint8_t byte : entry.rows[7]) ASSERT_EQ(byte, 0x20);  // the fresh room's spaces
}

TEST_F(PageStoreTest, WritesExactlyTheRowsThatArrivedInAnyPattern) {
    // Rows come in runs, alone and at either end; any nonzero flag counts.
    struct Case {
        const char* name;
        std::vector<int> rows;
        std::uint8_t flag;
    };
    const Case cases[] = {
        {"none", {}, 1},
        {"all",
         {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
          15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
         1},
        {"ends", {0, 29}, 0x80},
        {"runs", {1, 2, 3, 7, 8, 15, 16, 17, 23, 24, 25, 26, 27, 28}, 0xFF},
        {"every other", {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29}, 2},
    };
    std::uint16_t page = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MagazineBuffer buffer = {};
        buffer.record.pageNumber = page;
        // Every row gets content, flagged or not, so a row copied without its flag shows up as x
        // where spaces are expected.
        std::memset(buffer.record.rows, 'x', sizeof buffer.record.rows);
        for (const int row : c.rows) buffer.rowPresent[row] = c.flag;
        const std::int32_t index = store.StorePage(buffer);
        // The case without any rows must still get an entry, made of spaces alone.
        ASSERT_NE(index, -1);
        for (int row = 0; row < pageRows; ++row) {
            const bool arrived = std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end();
            for (const std::uint8_t byte : store.Page(index).rows[row]) {
                ASSERT_EQ(byte, arrived ? 'x' : 0x20) << "row " << row;
            }
        }
        // Each case needs a page of its own. In a reused entry the rows of the previous case would
        // remain and look as if they had arrived.
        ++page;
    }
}

TEST_F(PageStoreTest, SubpagesAreSeparateEntries) {
    Store(100, 1, {{1, "ONE"}});
    Store(100, 2, {{1, "TWO"}});
    EXPECT_EQ(FirstByte(100, 1, 1), 'O');
    EXPECT_EQ(FirstByte(100, 2, 1), 'T');
    // Subpage numbers are matched exactly, so 0 does not stand for any subpage of the page.
    EXPECT_EQ(store.FindPage(100, 0), -1);
}

TEST_F(PageStoreTest, NumbersOutsideTheDecodersRangeAreFoundToo) {
    // The decoder forms 100 to 899; a direct caller may store any number.
    const std::uint16_t pages[] = {0, 99, 900, 0xFFFF};
    for (const std::uint16_t page : pages) Store(page, 3, {{1, "X"}});
    for (const std::uint16_t page : pages) {
        SCOPED_TRACE(page);
        EXPECT_EQ(FirstByte(page, 3, 1), 'X');
        EXPECT_EQ(store.FindPage(page, 4), -1);
    }
}

TEST_F(PageStoreTest, AnEmptiedStoreFindsOnlyThePagesStoredSince) {
    Store(100, 0, {{1, "A"}});
    Store(101, 0, {{1, "B"}});
    Store(100, 1, {{1, "C"}});
    // Emptying has to forget the lookup as well as the entries, because the old indexes are about
    // to be given to other pages.
    store.Empty();
    EXPECT_EQ(store.PageCapacity(), 300);  // the memory stays
    // The entries are taken into use again, in another order.
    Store(101, 0, {{1, "D"}});
    // Page 100 had index 0 before and now gets 1, while 101 takes index 0. A lookup left over from
    // before would return the wrong page's text.
    Store(100, 0, {{1, "E"}});
    EXPECT_EQ(store.PageCount(), 2);
    EXPECT_EQ(FirstByte(101, 0, 1), 'D');
    EXPECT_EQ(FirstByte(100, 0, 1), 'E');
    EXPECT_EQ(store.FindPage(100, 1), -1);
}

TEST_F(PageStoreTest, GrowsByThreeHundredAndKeepsEveryEntry) {
    // 301 different pages: 100-899 of magazines 1 to 8, and subpages.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> sent;
    for (int n = 0; n < 301; ++n) {
        // Page numbers repeat after 80 steps, when the subpage goes up by one. So n = 0 is 105/0,
        // n = 80 is 105/1 and n = 300 is 575/3, and no pair occurs twice.
        const auto page = static_cast<std::uint16_t>((1 + n % 8) * 100 + (n / 8) % 10 * 10 + 5);
        const auto subpage = static_cast<std::uint16_t>(n / 80);
        EXPECT_EQ(Store(page, subpage, {{1, std::string(1, char('A' + n % 26))}}), n);
        sent.emplace_back(page, subpage);
        // With n = 299 the store is exactly full. It must not grow yet, only when the next new
        // page comes.
        if (n == 299) {
            EXPECT_EQ(store.PageCapacity(), 300);
        }
    }
    EXPECT_EQ(store.PageCapacity(), 600);
    EXPECT_EQ(store.PageCount(), 301);
    for (std::size_t n = 0; n < 301; ++n) {
        SCOPED_TRACE(n);
        // Growth may move the entries in memory, but the indexes handed out earlier must still
        // name the same pages.
        EXPECT_EQ(store.FindPage(sent[n].first, sent[n].second), static_cast<std::int32_t>(n));
        EXPECT_EQ(FirstByte(sent[n].first, sent[n].second, 1), 'A' + n % 26);
    }
}

TEST_F(PageStoreTest, AGrowthWithoutMemoryDropsThePageAndKeepsTheStore) {
    // Pages 100 to 399 fill the 300 entries, so the next new page needs the growth.
    for (int n = 0; n < 300; ++n) {
        Store(static_cast<std::uint16_t>(100 + n), 0, {{1, "K"}});
    }
    // Only the growth to 600 entries is refused.
    platform::SetAllocationFailureHook(
        [](std::size_t bytes) { return bytes > 300 * sizeof(PageRecord); });
    EXPECT_EQ(Store(899, 1, {{1, "DROPPED"}}), -1);
    // The hook stays in force until it is removed, so it must go before anything later needs
    // memory.
    platform::SetAllocationFailureHook(nullptr);

    EXPECT_EQ(store.PageCapacity(), 300);
    EXPECT_EQ(store.PageCount(), 300);
    // The refused page must not leave a lookup entry behind that points past the stored entries.
    EXPECT_EQ(store.FindPage(899, 1), -1);
    EXPECT_EQ(FirstByte(100, 0, 1), 'K');
}

TEST_F(PageStoreTest, NothingIsFoundOrStoredWhileResetting) {
    Store(100, 0, {{1, "A"}});
    resetting = true;
    EXPECT_EQ(store.FindPage(100, 0), -1);
    EXPECT_EQ(Store(101, 0, {{1, "B"}}), -1);
    // The flag only blocks access. The entry of page 100 is still counted and is found at its old
    // index once the flag is cleared.
    EXPECT_EQ(store.PageCount(), 1);
    resetting = false;
    EXPECT_EQ(store.FindPage(100, 0), 0);
    EXPECT_EQ(store.FindPage(101, 0), -1);
}

TEST_F(PageStoreTest, ReleaseLeavesNoEntryAndNoMemory) {
    Store(100, 0, {{1, "A"}});
    store.Release();
    EXPECT_EQ(store.PageCount(), 0);
    // Unlike Empty, which keeps room for 300 entries, Release gives the memory back.
    EXPECT_EQ(store.PageCapacity(), 0);
    EXPECT_EQ(store.FindPage(100, 0), -1);
    // The store stays usable after a release: the next page allocates again and starts at index 0.
    EXPECT_EQ(Store(100, 0, {{1, "B"}}), 0);
    EXPECT_EQ(FirstByte(100, 0, 1), 'B');
}

}  // namespace
}  // namespace ttx
