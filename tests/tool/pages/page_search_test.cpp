// Page text search: which rows a query finds, in which case, and which rows
// it never looks at.
#include "tools/teletext/pages/page_search.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ttx::tool {
namespace {

// A page whose rows show these texts from column 0.
PageLayout PageWith(const std::vector<std::pair<int, std::u32string>>& rows) {
    PageLayout layout;
    for (const auto& [row, text] : rows) {
        for (std::size_t column = 0; column < text.size(); ++column) {
            layout.rows[static_cast<std::size_t>(row)][column].character = text[column];
        }
    }
    return layout;
}

std::vector<std::pair<int, std::string>> Found(const PageLayout& layout, const std::string& query) {
    std::vector<std::pair<int, std::string>> rows;
    for (const SearchHit& hit : SearchPage(layout, ParseSearchQuery(query))) {
        rows.emplace_back(hit.row, hit.text);
    }
    return rows;
}

TEST(PageSearch, FindsEveryWordInAnyCaseOnAnyRow) {
    const PageLayout page = PageWith({{0, U"P100  DEMO 100  12:00"},
                                      {2, U"  Grüße aus MÜNCHEN  "},
                                      {5, U"ΚΑΙΡΌΣ: ΒΡΟΧΉ"},
                                      {7, U"Погода"},
                                      {9, U"Łódź ŚWIĘTO"},
                                      {12, U"News 101"}});
    struct Case {
        const char* query;
        std::vector<std::pair<int, std::string>> rows;
    };
    const Case cases[] = {
        {"münchen", {{2, "Grüße aus MÜNCHEN"}}},
        {"GRÜSSE", {}},  // ß is no capital's small letter: no fold makes it SS
        {"\xFC"
         "nchen",
         {{2, "Grüße aus MÜNCHEN"}}},  // Latin-1, as a Western code page gives it
        {"καιρός βροχή", {{5, "ΚΑΙΡΌΣ: ΒΡΟΧΉ"}}},
        {"καιρος", {}},  // accents count
        {"ПОГОДА", {{7, "Погода"}}},
        {"łódź święto", {{9, "Łódź ŚWIĘTO"}}},
        {"news\tmünchen", {{2, "Grüße aus MÜNCHEN"}, {12, "News 101"}}},
        {"news zebra", {}},  // every word or nothing
        {"demo", {}},        // the header is the service's, on every page
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Found(page, c.query), c.rows);
    }
}

TEST(PageSearch, ReadsMosaicsAsSpacesAndSkipsCoveredRows) {
    PageLayout page = PageWith({{1, U"TITLE"}, {2, U"TITLE"}, {4, U"AB"}});
    page.doubleHeight[1] = true;
    page.covered[2] = true;
    page.rows[4][1].mosaic = true;  // the B's cell is a mosaic
    page.rows[4][1].sixths = 0x3F;
    EXPECT_EQ(Found(page, "title"), (std::vector<std::pair<int, std::string>>{{1, "TITLE"}}));
    EXPECT_TRUE(Found(page, "ab").empty());
    EXPECT_EQ(Found(page, "a"), (std::vector<std::pair<int, std::string>>{{4, "A"}}));
}

TEST(PageSearch, KeepsADiacriticalMarkWithItsLetter) {
    PageLayout page = PageWith({{3, U"Cafe"}});
    page.rows[3][3].mark = U'\u0301';
    const auto rows = Found(page, "CAFE\u0301");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].second, "Cafe\u0301");
}

}  // namespace
}  // namespace ttx::tool
