// Laying out a rendered page, row by row, with the set-at and set-after
// rules of the Level 1 spacing attributes.
#include "tools/teletext/page_layout.h"

#include <cstdio>
#include <optional>

#include "teletext/page_rendering.h"

namespace ttx::tool {
namespace {

constexpr std::uint16_t colourMarkerFirst = markerColour;
constexpr std::uint16_t colourMarkerLast = markerColour + 7;
constexpr std::uint16_t flash = 0x08, steady = 0x09, normalSize = 0x0C, doubleHeightCode = 0x0D,
                        doubleSize = 0x0F, contiguous = 0x19, separated = 0x1A,
                        blackBackground = 0x1C, newBackground = 0x1D, holdMosaics = 0x1E,
                        releaseMosaics = 0x1F;

bool IsMosaicCell(std::uint16_t cell) {
    return cell >= markerMosaic + 0x20 && cell <= markerMosaic + 0x7F;
}
bool IsAttributeCell(std::uint16_t cell) { return cell < 0x20; }

// Whether the row is in mosaic mode after the colour marker at `column`:
// the module marks alphanumeric and mosaic colour codes alike, and the cells
// that follow tell which it was.
bool MosaicAfterMarker(const std::uint16_t* row, int column) {
    for (int next = column + 1; next < displayColumns; ++next) {
        if (row[next] >= colourMarkerFirst && row[next] <= colourMarkerLast) return false;
        if (!IsAttributeCell(row[next])) return IsMosaicCell(row[next]);
    }
    return false;
}

struct RowState {
    Colour foreground = Colour::white;
    Colour background = Colour::black;
    bool mosaicMode = false;
    bool separatedMosaics = false;
    bool hold = false;
    bool flash = false;
    bool doubleHeight = false;
    DisplayCell held;  // the last mosaic, shown at attribute cells while held
};

// Attributes that act from the next cell on.
struct SetAfter {
    std::optional<Colour> foreground;
    std::optional<bool> mosaicMode;
    bool flash = false;
    bool doubleHeight = false;
    bool release = false;
};

// Applies an attribute cell: the set-at part to state now, the set-after
// part into `after`.
void Attribute(std::uint16_t code, const std::uint16_t* row, int column, RowState& state,
               SetAfter& after) {
    if (code >= colourMarkerFirst && code <= colourMarkerLast) {
        after.foreground = static_cast<Colour>(code - colourMarkerFirst);
        after.mosaicMode = MosaicAfterMarker(row, column);
        return;
    }
    switch (code) {
        case flash:
            after.flash = true;
            break;
        case steady:
            state.flash = false;
            break;
        case normalSize:
            state.doubleHeight = false;
            state.held = {};
            break;
        case doubleHeightCode:
        case doubleSize:
            after.doubleHeight = true;
            break;
        case contiguous:
            state.separatedMosaics = false;
            state.mosaicMode = true;
            break;
        case separated:
            state.separatedMosaics = true;
            state.mosaicMode = true;
            break;
        case blackBackground:
            state.background = Colour::black;
            break;
        case newBackground:
            state.background = state.foreground;
            break;
        case holdMosaics:
            state.hold = true;
            break;
        case releaseMosaics:
            after.release = true;
            break;
        default:
            break;  // boxing, double width, escape: nothing to draw
    }
}

void ApplySetAfter(const SetAfter& after, RowState& state) {
    if (after.foreground) state.foreground = *after.foreground;
    if (after.mosaicMode && *after.mosaicMode != state.mosaicMode) {
        state.mosaicMode = *after.mosaicMode;
        state.held = {};  // a change of mode resets the held mosaic
    }
    if (after.flash) state.flash = true;
    if (after.doubleHeight) {
        state.doubleHeight = true;
        state.held = {};
    }
    if (after.release) state.hold = false;
}

// Lays out columns from firstColumn on; returns whether double height was used.
bool LayOutRow(const std::uint16_t* row, int firstColumn, const CharTable& table,
               std::array<DisplayCell, displayColumns>& out) {
    RowState state;
    bool usesDoubleHeight = false;
    for (int column = firstColumn; column < displayColumns; ++column) {
        const std::uint16_t cell = row[column];
        DisplayCell& shown = out[static_cast<std::size_t>(column)];
        SetAfter after;
        if (IsAttributeCell(cell)) {
            Attribute(cell, row, column, state, after);
            shown = state.hold && state.mosaicMode ? state.held : DisplayCell{};
        } else if (IsMosaicCell(cell) &&
                   !(cell >= markerMosaic + 0x40 && cell <= markerMosaic + 0x5F)) {
            shown.mosaic = true;
            shown.sixths = MosaicSixths(static_cast<std::uint8_t>(cell & 0xFF));
            shown.separated = state.separatedMosaics;
            state.held = shown;
        } else if (IsMosaicCell(cell)) {
            // Capital letters show through mosaic mode as text.
            shown.character = table[cell & 0xFF];
        } else {
            shown.character = cell;
        }
        shown.foreground = state.foreground;
        shown.background = state.background;
        shown.flash = state.flash;
        usesDoubleHeight |= state.doubleHeight;
        ApplySetAfter(after, state);
    }
    return usesDoubleHeight;
}

}  // namespace

std::uint8_t MosaicSixths(std::uint8_t byte) {
    // Bits 0 to 4 are the first five sixths; bit 6 is the bottom right one.
    return static_cast<std::uint8_t>((byte & 0x1F) | (byte & 0x40) >> 1);
}

PageLayout LayOutPage(std::span<const std::uint16_t, 1200> cells, const CharTable& table,
                      int pageNumber) {
    PageLayout layout;
    // The header's first eight columns hold its address and control bytes;
    // a decoder shows the page number there.
    char label[9];
    std::snprintf(label, sizeof label, "P%d", pageNumber);
    for (std::size_t column = 0; label[column] != '\0'; ++column) {
        layout.rows[0][column].character = static_cast<char32_t>(label[column]);
    }
    LayOutRow(cells.data(), 8, table, layout.rows[0]);
    for (int row = 1; row < displayRows; ++row) {
        const auto index = static_cast<std::size_t>(row);
        const bool doubled =
            LayOutRow(cells.data() + row * displayColumns, 0, table, layout.rows[index]);
        // Double height acts on rows 1 to 22, and a covered row is not drawn.
        if (doubled && !layout.covered[index] && row <= 22) {
            layout.doubleHeight[index] = true;
            layout.covered[index + 1] = true;
        }
    }
    return layout;
}

}  // namespace ttx::tool
