// Content of the demo service. Rows are written as teletext bytes: spacing
// attributes by name, national characters as the G0 positions that carry
// them in the page's national option (ETS 300 706 table 36), with the
// intended reading beside each such row.
#include "tools/encoder/demo_pages.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

namespace ttx::encoder {

namespace {

using namespace std::string_view_literals;

// Spacing attributes, ETS 300 706 clause 12.2.
constexpr std::string_view alphaBlack = "\x00"sv;  // level 2.5
// Each attribute fills one character cell of its row and acts only to the end of that row, so each
// row sets its own colours again and its codes count towards the 40 columns.
constexpr std::string_view red = "\x01"sv;
constexpr std::string_view green = "\x02"sv;
constexpr std::string_view yellow = "\x03"sv;
constexpr std::string_view blue = "\x04"sv;
constexpr std::string_view magenta = "\x05"sv;
constexpr std::string_view cyan = "\x06"sv;
constexpr std::string_view white = "\x07"sv;
constexpr std::string_view flash = "\x08"sv;
constexpr std::string_view steady = "\x09"sv;
constexpr std::string_view endBox = "\x0A"sv;
constexpr std::string_view startBox = "\x0B"sv;
constexpr std::string_view doubleHeight = "\x0D"sv;
constexpr std::string_view mosaicBlack = "\x10"sv;  // level 2.5
constexpr std::string_view mosaicRed = "\x11"sv;
constexpr std::string_view mosaicGreen = "\x12"sv;
constexpr std::string_view mosaicYellow = "\x13"sv;
constexpr std::string_view mosaicBlue = "\x14"sv;
constexpr std::string_view mosaicMagenta = "\x15"sv;
constexpr std::string_view mosaicCyan = "\x16"sv;
constexpr std::string_view mosaicWhite = "\x17"sv;
constexpr std::string_view conceal = "\x18"sv;
constexpr std::string_view separated = "\x1A"sv;
constexpr std::string_view blackBackground = "\x1C"sv;
// Takes the foreground colour in force as the background, so a background takes two codes and the
// text colour must follow: blue, newBackground, yellow gives yellow on blue.
constexpr std::string_view newBackground = "\x1D"sv;

constexpr std::uint16_t noPage = 0xFF;  // X/27/0's "no page"

// Four full sixel blocks.
constexpr std::string_view blocks = "\x7F\x7F\x7F\x7F"sv;

// Appends by length, so the zero byte of alphaBlack survives. A piece passed as a plain literal
// would end at its first zero byte. The result is neither padded nor cut to the row's width.
std::string Line(std::initializer_list<std::string_view> pieces) {
    std::string line;
    for (const std::string_view piece : pieces) {
        line += piece;
    }
    return line;
}

std::string HeaderText(std::uint16_t page, std::string_view clock) {
    constexpr std::string_view digits = "0123456789ABCDEF"sv;
    // Page numbers are hexadecimal with one digit to each nibble, so 0x102 gives 1, 0 and 2
    // without any decimal conversion.
    const std::string number = {digits[page >> 8 & 0x0F], digits[page >> 4 & 0x0F],
                                digits[page & 0x0F]};
    return Line({" DEMO ", number, "  Thu 01 Jan  ", clock});
}

// The pages that the four coloured keys and the index key lead to, as row
// 24 names them.
TeletextPacket Links(std::uint16_t redKey, std::uint16_t greenKey, std::uint16_t yellowKey = noPage,
                     std::uint16_t cyanKey = noPage) {
    // The place in the array decides the key: red, green, yellow, cyan, one left without a page,
    // then the index, which is page 100 for every caller.
    const std::array<LinkedPage, 6> links = {
        {{redKey}, {greenKey}, {yellowKey}, {cyanKey}, {noPage}, {0x100}}};
    return X27Links(1, links);
}

// The chained calls fill `page` itself, which is then returned. Row 2 is left out because the
// double-height title on row 1 covers it. The four names on row 24 must stay in the order of the
// links that DemoCarouselLinks gives for slot 0.
PageBuilder TitlePage(std::string_view clock) {
    PageBuilder page(0x100);
    page.Header(HeaderText(0x100, clock))
        .Control({.erasePage = true})
        .Row(1, Line({blue, newBackground, yellow, doubleHeight, "   DEMO TELETEXT SERVICE"}))
        .Row(3, Line({white, "Colours:"}))
        .Row(4, Line({red, "RED", green, "GREEN", yellow, "YELLOW", blue, "BLUE"}))
        .Row(5, Line({magenta, "MAGENTA", cyan, "CYAN", white, "WHITE"}))
        .Row(6, Line({white, newBackground, alphaBlack, "BLACK ON WHITE ", blackBackground}))
        .Row(7, Line({white, "Mosaics, contiguous and separated:"}))
        .Row(8, Line({mosaicRed, blocks, mosaicGreen, blocks, mosaicYellow, blocks, mosaicBlue,
                      blocks, mosaicMagenta, blocks, mosaicCyan, blocks, mosaicWhite, blocks}))
        .Row(9, Line({separated, mosaicRed, blocks, mosaicGreen, blocks, mosaicYellow, blocks,
                      mosaicBlue, blocks, mosaicMagenta, blocks, mosaicCyan, blocks, mosaicWhite,
                      blocks}))
        .Row(10, Line({mosaicWhite, newBackground, mosaicBlack, blocks, " \x23\x2C\x70 ",
                       blackBackground}))
        // A staircase of sixels: each character lights a different set.
        .Row(11, Line({mosaicCyan, "\x21\x23\x27\x2F\x3F\x7F\x7F\x7F\x3F\x2F\x27\x23\x21"}))
        .Row(12, Line({mosaicGreen, "\x70\x7C\x7E\x7F\x7F\x7F\x7F\x7F\x7E\x7C\x70"}))
        .Row(14, Line({white, "Concealed answer:", conceal, "FORTY-TWO"}))
        .Row(15,
             Line({red, newBackground, white, "Red background", blackBackground, " black again"}))
        .Row(16, Line({flash, "Flashing", steady, " steady"}))
        .Row(18, Line({cyan, "101", white, "News"}))
        .Row(19, Line({cyan, "102", white, "Weather, three subpages"}))
        .Row(20, Line({cyan, "103", white, "National characters 103-107"}))
        .Row(21, Line({cyan, "888", white, "Subtitles"}))
        .Row(24, Line({red, "News", green, "Weather", yellow, "Languages", cyan, "Subtitles"}));
    return page;
}

// Row 24 names only the red and green targets, matching the two links that DemoCarouselLinks gives
// for this page.
PageBuilder NewsPage(std::string_view clock) {
    PageBuilder page(0x101);
    page.Header(HeaderText(0x101, clock))
        .Control({.erasePage = true})
        .Row(1, Line({blue, newBackground, white, doubleHeight, "NEWS"}))
        .Row(4, Line({yellow, "Demo service on the air"}))
        .Row(6, Line({white, "Every page of this service is made"}))
        .Row(7, Line({white, "by the project's own encoder, the"}))
        .Row(8, Line({white, "same bytes on every run."}))
        .Row(10, Line({yellow, "Subtitles on page 888"}))
        .Row(12, Line({white, "A new line every two seconds, in a"}))
        .Row(13, Line({white, "box, near the bottom of the screen."}))
        .Row(24, Line({red, "Index 100", green, "Weather 102"}));
    return page;
}

// `subpage` must be 1 to 3: it indexes the forecasts less one, so 0 would wrap round to a huge
// index. DemoCarouselPage keeps to this range.
PageBuilder WeatherPage(unsigned subpage, std::string_view clock) {
    static constexpr std::array<std::string_view, 3> forecasts = {
        "North: cloudy, 12 C", "South: sunny, 21 C", "Coast: windy, 15 C"};
    // One digit is enough for 1 to 3, so subpage 2 reads "2/3". A further forecast needs a new
    // total here and a new modulus in DemoCarouselPage.
    const std::string count = {static_cast<char>('0' + subpage), '/', '3'};
    PageBuilder page(0x102, static_cast<std::uint16_t>(subpage));
    page.Header(HeaderText(0x102, clock))
        .Control({.erasePage = true})
        .Row(1, Line({cyan, newBackground, blue, doubleHeight, "WEATHER  ", count}))
        .Row(4, Line({white, forecasts[subpage - 1]}))
        .Row(24, Line({red, "Index 100", green, "Next subpage follows"}));
    return page;
}

// The rows can be read only together with nationalOption, since the same byte is another character
// under another option: \173 is ä on the Swedish page, â on the French and ¼ on the English.
struct LanguagePageText {
    std::uint16_t page;
    std::uint8_t nationalOption;
    std::string_view title;
    std::array<std::string_view, 3> rows;
};

// National positions as octal escapes, which end after three digits where a
// hex escape would run on into the next letter.
constexpr std::array<LanguagePageText, 5> languagePages = {{
    {0x103,
     1,
     "Deutsch",
     {"Gr\175\176e aus M\175nchen!",  // Grüße aus München!
      "\133rger, \134l, \135bel",     // Ärger, Öl, Übel
      "Stra\176e \100 3, 25\140C"}},  // Straße § 3, 25°C
    {0x104,
     4,
     "Fran\176ais",
     {"O\135 est la cr\140me br\175l\043e ?",  // Où est la crème brûlée ?
      "Le gar\176on na\044f \100 No\133l",     // Le garçon naïf à Noël
      "F\134te, \136le, h\174tel, \173ge"}},   // Fête, île, hôtel, âge
    {0x105,
     2,
     "Svenska",
     {"H\173lsningar fr\175n \135re",   // Hälsningar från Åre
      "\134l i \133lvsj\174",           // Öl i Älvsjö
      "Caf\140 med m\176sli, \100n"}},  // Café med müsli, Én
    {0x106,
     5,
     "Espa\174ol",
     {"\140D\136nde est\133 el ni\174o?",  // ¿Dónde está el niño?
      "\100S\135, ping\173ino!",           // ¡Sí, pingüino!
      "Caf\134 y m\137sica, \043a"}},      // Café y música, ça
    {0x107,
     0,
     "English",
     {"Tea \0431\134, cake \0432\173",   // Tea £1½, cake £2¼
      "10 \176 4 = 2\134 \135 see 101",  // 10 ÷ 4 = 2½ → see 101
      "mail\100example  \136 top"}},     // mail@example  ↑ top
}};

// One page of text in one national option, C12-C14 set to match.
PageBuilder LanguagePage(const LanguagePageText& text, std::string_view clock) {
    PageBuilder page(text.page);
    page.Header(HeaderText(text.page, clock))
        .Control({.erasePage = true, .nationalOption = text.nationalOption})
        .Row(1, Line({yellow, doubleHeight, text.title}));
    // The three texts go on rows 4, 6 and 8, with an empty row between them.
    int row = 4;
    for (const std::string_view line : text.rows) {
        page.Row(row, Line({white, line}));
        row += 2;
    }
    return page;
}

// Must stay 3 plus the size of languagePages. If it is too small, the last languages are never
// sent; if too large, DemoCarouselPage reads past the end of the table.
constexpr unsigned pagesPerPass = 8;  // 100, 101, 102 and the five language pages

}  // namespace

// The result depends on the slot and the clock alone, so slots can be asked for in any order.
// Slots 2, 10, 18 and 26 fall in passes 0 to 3 and give weather subpages 1, 2, 3 and 1 again.
PageBuilder DemoCarouselPage(unsigned slot, std::string_view clock) {
    const unsigned pass = slot / pagesPerPass;
    switch (slot % pagesPerPass) {
        case 0:
            return TitlePage(clock);
        case 1:
            return NewsPage(clock);
        case 2:
            return WeatherPage(pass % 3 + 1, clock);
        default:
            // The remainder is 3 to 7 here, so the index runs from 0 (page 103) to 4 (page 107).
            return LanguagePage(languagePages[slot % pagesPerPass - 3], clock);
    }
}

// The cases must follow those of DemoCarouselPage, as both are given the same slot number.
std::optional<TeletextPacket> DemoCarouselLinks(unsigned slot) {
    switch (slot % pagesPerPass) {
        case 0:
            return Links(0x101, 0x102, 0x103, 0x888);
        case 1:
        case 2:
            // Shared by news and weather. On the weather page the green link leads to page 102
            // itself, whose row 24 says that the next subpage follows.
            return Links(0x100, 0x102);
        default:
            return std::nullopt;
    }
}

PageBuilder DemoSubtitlePage(unsigned index) {
    // Empty entries clear the screen: the header alone, with C4 set.
    static constexpr std::array<std::array<std::string_view, 2>, 8> subtitleTexts = {{
        {"Good evening, and welcome", "to the demonstration service."},
        {"Subtitles are sent on", "page 888 of magazine 8."},
        {"", ""},
        {"A time-filling header", "closes each of these pages."},
        {"One line only, this time.", ""},
        {"\003A second speaker, in yellow.", ""},
        {"", ""},
        {"That is all for now.", "Thank you for watching."},
    }};
    // The texts repeat after eight, so index 8 shows the first one again.
    const std::array<std::string_view, 2>& lines = subtitleTexts[index % subtitleTexts.size()];
    PageBuilder page(0x888);
    // C4 is set on every subtitle, so that a single line does not leave the upper line of an
    // earlier pair on the screen.
    page.Control({.erasePage = true, .subtitle = true, .suppressHeader = true});
    const bool twoLines = !lines[1].empty();
    // Stops at the first empty entry, so an entry whose first line is empty sends no rows,
    // whatever its second line holds.
    for (std::size_t i = 0; i < lines.size() && !lines[i].empty(); ++i) {
        // The box codes are doubled because a decoder acts on two in a row, which keeps one
        // damaged byte from opening or closing a box. With doubleHeight they add five cells to the
        // text.
        const std::string boxed =
            Line({doubleHeight, startBox, startBox, lines[i], endBox, endBox});
        // Centres the line with its codes counted in: 25 characters of text make 30 cells and get
        // an indent of 5. The minimum keeps the unsigned subtraction from wrapping for a line over
        // 40 cells, which gets no indent and is not shortened here.
        const std::string indent((40 - std::min<std::size_t>(boxed.size(), 40)) / 2, ' ');
        // Double height also covers the row below, so a pair takes rows 20 to 23 without
        // overlapping, and a single line goes to the lower place.
        page.Row(twoLines && i == 0 ? 20 : 22, indent + boxed);
    }
    return page;
}

// Carries no rows, no header text and no erase flag, so it adds nothing to show. `page` must lie
// in the magazine of the page to be closed.
PageBuilder DemoClosingHeader(std::uint16_t page) {
    PageBuilder header(page);
    header.Control({.suppressHeader = true});
    return header;
}

}  // namespace ttx::encoder
