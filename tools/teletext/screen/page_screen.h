// A page as a viewer's screen shows it after a reception: the module's cells
// of the page (Module_Teletext_Parser_GetPage), of which only the rows that
// are on screen count, each letter as a Level 1.5 decoder shows it (the
// page's character set, its X/26 placements), and a byte whose parity
// failed shown as a space, as a decoder that checks parity shows it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "charsets/char_table.h"
#include "tools/teletext/screen/character_sets.h"
#include "tools/teletext/screen/page_layout.h"
#include "tools/teletext/screen/reception_reader.h"

namespace ttx::tool {

// Where the letters of the text cells come from.
struct CharacterChoice {
    // The table the module rendered the cells with (the page table).
    const CharTable* moduleTable = nullptr;
    // The module's table gives the letters: it was chosen by a language or
    // an option. Else the module rendered with its identity table, whose
    // text cells are the bytes themselves, and the tool reads them through
    // the G0 set of the designation below.
    bool moduleLetters = true;
    // A designation for every page, from a language that a subset serves;
    // none: each page's own, from its header and what the stream sent
    // (PageDesignation), in the group of groupDefault when given.
    std::optional<CharacterDesignation> designation;
    std::optional<CharacterDesignation> groupDefault;
};

// The designation a reception's page is shown with under choice; none when
// the module's table gives the letters.
std::optional<CharacterDesignation> DesignationFor(const CharacterChoice& choice,
                                                   const ReceptionFacts& facts);

// The layout of the page as it is on screen: cells as GetPage gave them, of
// which the rows in shownRows (bit r: row r) are shown and the others are
// blank; parityFailed as ReceptionFacts has it; facts give the X/26
// placements and the page's designation. The header row keeps its cells.
PageLayout ScreenLayout(std::span<const std::uint16_t, 1200> cells, const ShownFacts& shown,
                        const CharacterChoice& choice);

// One page's screen across its receptions, for subtitles: a reception whose
// header erases the page clears what was shown; one that does not keeps the
// rows of earlier receptions, as they were shown, under its own.
class PageScreen {
  public:
    explicit PageScreen(CharacterChoice choice) : characters(choice) {}

    // After the reception's arrival: the cells that GetPage gave then.
    const PageLayout& Receive(std::span<const std::uint16_t, 1200> cells,
                              const ReceptionFacts& facts);

    const PageLayout& Shown() const { return shown; }
    // Bit r: row r is on screen.
    std::uint32_t ShownRows() const { return rows; }

  private:
    CharacterChoice characters;
    PageLayout shown;
    std::uint32_t rows = 0;
};

}  // namespace ttx::tool
