// Searching a page's text as the screen shows it: which rows of a laid-out
// page hold the words a user typed, the way a search box finds them (every
// word somewhere on the page, in any case).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/teletext/screen/page_layout.h"

namespace ttx::tool {

// The words of a query, split at white space and case-folded. Empty when
// the query holds no word.
struct SearchQuery {
    std::vector<std::u32string> words;
};

// query: UTF-8; a byte that is not is taken as the Latin-1 letter it
// encodes there.
SearchQuery ParseSearchQuery(std::string_view query);

struct SearchHit {
    int row = 0;       // 1 to 24
    std::string text;  // the row as shown, UTF-8, without its leading and trailing blanks
};

// The rows of the page that hold one of the query's words, top to bottom,
// when every word is somewhere on the page; none when one is missing or the
// query is empty. A mosaic reads as a space. The header row is left out: it
// carries the service's name and clock on every page, so a word of it would
// find them all; so are the rows under double-height ones, which repeat
// them. Any thread.
std::vector<SearchHit> SearchPage(const PageLayout& layout, const SearchQuery& query);

// The lower case of a letter of the Latin, Greek and Cyrillic alphabets
// that teletext's character sets carry (final sigma as sigma); anything
// else as it is.
char32_t FoldCase(char32_t character);

}  // namespace ttx::tool
