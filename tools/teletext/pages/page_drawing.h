// Stored pages drawn as a viewer's screen last showed them: only the rows
// on screen after the page's last reception, each letter from the module's
// page table or, where that table is the identity one, from the national
// subset that the tool chooses for each page (ETS 300 706, 15), with the
// page's X/26 letters placed over them.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "charsets/char_table.h"
#include "tools/teletext/screen/page_screen.h"

namespace ttx::tool {

// Where a session's page letters come from. moduleLetters: the page table
// was chosen by --option or by a language that selects one. Else a language
// the user named and a subset serves sets every page's subset; one the
// stream names sets only the group of subsets, as a receiver's region does,
// and each page's own header bits (and X/28 or M/29) pick the subset in it,
// as they do with no language at all.
CharacterChoice ChoiceForPages(const CharTable* pageTable, bool moduleLetters,
                               const std::string& language, bool languageNamed);

// What every page's receptions brought, read from each PES as the module
// gets it. One thread at a time.
class ShownReceptions {
  public:
    ShownReceptions() : reader(0, [this](const ReceptionFacts& facts) { shown.Add(facts); }) {}
    ShownReceptions(const ShownReceptions&) = delete;
    ShownReceptions& operator=(const ShownReceptions&) = delete;

    void Feed(std::span<const std::uint8_t> pes) { reader.Feed(pes); }
    // None when no reception of the page and subpage was completed.
    const ShownFacts* Find(std::int32_t page, std::int32_t subpage) const {
        return shown.Find(page, subpage);
    }

  private:
    ShownPages shown;
    ReceptionReader reader;
};

class PageDrawing {
  public:
    explicit PageDrawing(CharacterChoice choice) : characters(choice) {}

    // cells: GetPage's of the page; shown: what its receptions brought, or
    // null when none was read (every row of the store is then shown). Under
    // -v, says the first time a subset that the tool chose is drawn. Any
    // thread.
    PageLayout Draw(std::span<const std::uint16_t, 1200> cells, std::int32_t page,
                    const ShownFacts* shown);

  private:
    void NoteSubset(const ShownFacts& shown);

    const CharacterChoice characters;
    std::mutex mutex;  // over noted
    std::vector<CharacterDesignation> noted;
};

}  // namespace ttx::tool
