// Drawing a page as it was on screen, and saying which subset the tool
// chose for it.
#include "tools/teletext/pages/page_drawing.h"

#include <algorithm>

#include "tools/teletext/output/diagnostics.h"

namespace ttx::tool {

CharacterChoice ChoiceForPages(const CharTable* pageTable, bool moduleLetters,
                               const std::string& language, bool languageNamed) {
    CharacterChoice choice;
    choice.moduleTable = pageTable;
    choice.moduleLetters = moduleLetters;
    if (moduleLetters) return choice;
    if (languageNamed) {
        choice.designation = DesignationOfLanguage(language);
    } else {
        choice.groupDefault = DesignationOfLanguage(language);
    }
    return choice;
}

PageLayout PageDrawing::Draw(std::span<const std::uint16_t, 1200> cells, std::int32_t page,
                             const ShownFacts* shown) {
    if (shown != nullptr) {
        NoteSubset(*shown);
        return ScreenLayout(cells, *shown, characters);
    }
    // A page whose receptions the tool did not read: the store's rows, all
    // of them, with the subset of its header unknown.
    ShownFacts stored;
    stored.last.page = page;
    for (int row = 1; row <= lastShownRow; ++row) stored.rows |= std::uint32_t{1} << row;
    stored.last.rows = stored.rows;
    NoteSubset(stored);
    return ScreenLayout(cells, stored, characters);
}

void PageDrawing::NoteSubset(const ShownFacts& shown) {
    const auto designation = DesignationFor(characters, shown.last);
    if (!designation || !Verbose()) return;
    {
        std::lock_guard lock(mutex);
        if (std::find(noted.begin(), noted.end(), *designation) != noted.end()) return;
        noted.push_back(*designation);
    }
    const char* source = characters.designation   ? "the channel's language"
                         : shown.last.designation ? "sent for the page"
                                                  : "its header's national option";
    Note("page " + std::to_string(shown.last.page) + " is drawn with the " +
         SubsetName(*designation) + " subset (" + source + ")");
}

}  // namespace ttx::tool
