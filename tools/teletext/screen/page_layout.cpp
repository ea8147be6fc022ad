// Laying out a rendered page, row by row, with the set-at and set-after
// rules of the Level 1 spacing attributes (ETS 300 706, 12.2, table 26).
#include "tools/teletext/screen/page_layout.h"

#include <cstdio>
#include <optional>

#include "teletext/page_rendering.h"
#include "teletext/spacing_attributes.h"

namespace ttx::tool {
namespace {

// The G0 sets draw 0x7F as a block that fills the character cell.
constexpr std::uint16_t solidBlock = 0x7F;
constexpr std::uint8_t allSixths = 0x3F;
// Double height acts on rows 1 to 22: the header and rows 23 and 24 keep
// normal height.
constexpr int lastDoubleHeightRow = 22;

bool IsColourMarker(std::uint16_t cell) { return cell >= markerColour && cell <= markerColour + 7; }
bool IsMosaicCell(std::uint16_t cell) {
    return cell >= markerMosaic + 0x20 && cell <= markerMosaic + 0x7F;
}
// Mosaic bytes 0x40 to 0x5F, the capital letters, show through as text.
bool IsBlastThrough(std::uint16_t cell) {
    return cell >= markerMosaic + 0x40 && cell <= markerMosaic + 0x5F;
}
bool IsAttributeCell(std::uint16_t cell) { return cell < attribute::firstCharacter; }

// The module gives alphanumeric and mosaic colour codes the same marker, so
// the cells up to the next marker tell which it was: the first that is not
// an attribute is a mosaic cell in mosaic mode and a character in text mode
// (a space, too, is a mosaic cell in mosaic mode; a concealed cell is taken
// for text). With none, as in a run of colour codes, the mode stays.
bool MosaicAfterMarker(const std::uint16_t* row, int column, bool mosaicMode) {
    for (int next = column + 1; next < displayColumns && !IsColourMarker(row[next]); ++next) {
        if (!IsAttributeCell(row[next])) return IsMosaicCell(row[next]);
    }
    return mosaicMode;
}

struct HeldMosaic {
    std::uint8_t sixths = 0;
    bool separated = false;  // as it was when the mosaic came
};

struct RowState {
    Colour foreground = Colour::white;
    Colour background = Colour::black;
    bool mosaicMode = false;
    bool separatedMosaics = false;
    bool hold = false;
    bool flash = false;
    bool doubleHeight = false;
    bool boxed = false;
    // The last mosaic with bit 6 set, shown at attribute cells under hold.
    // It is a space at the start of the row and again after a change of
    // mode or of size, but not when the same mode or size is set again.
    HeldMosaic held;

    void SetMosaicMode(bool mosaic) {
        if (mosaic != mosaicMode) held = {};
        mosaicMode = mosaic;
    }
    void SetDoubleHeight(bool doubled) {
        if (doubled != doubleHeight) held = {};
        doubleHeight = doubled;
    }
};

// The attributes that act from the next cell on.
struct SetAfter {
    std::optional<Colour> foreground;
    bool mosaicMode = false;  // with a colour
    bool flash = false;
    bool doubleHeight = false;
    bool release = false;
    // Start box (true) or end box: the cell of a start code lies outside
    // its box, that of an end code inside.
    std::optional<bool> boxed;
};

// Applies the set-at part of the attribute at `column` to state and gives
// its set-after part.
SetAfter Attribute(const std::uint16_t* row, int column, bool doubleHeightAllowed,
                   RowState& state) {
    const std::uint16_t code = row[column];
    SetAfter after;
    if (IsColourMarker(code)) {
        after.foreground = static_cast<Colour>(code - markerColour);
        after.mosaicMode = MosaicAfterMarker(row, column, state.mosaicMode);
        return after;
    }
    switch (code) {
        case attribute::flash:
            after.flash = true;
            break;
        case attribute::steady:
            state.flash = false;
            break;
        case attribute::startBox:
        case attribute::endBox:
            after.boxed = code == attribute::startBox;
            break;
        case attribute::normalSize:
            state.SetDoubleHeight(false);
            break;
        case attribute::doubleHeight:
        case attribute::doubleSize:  // of double size, Level 1 shows the double height
            after.doubleHeight = doubleHeightAllowed;
            break;
        case attribute::contiguousMosaic:
        case attribute::separatedMosaic:
            // The module renders the bytes after either code as mosaics.
            state.separatedMosaics = code == attribute::separatedMosaic;
            state.SetMosaicMode(true);
            break;
        case attribute::blackBackground:
            state.background = Colour::black;
            break;
        case attribute::newBackground:
            state.background = state.foreground;
            break;
        case attribute::holdMosaics:
            state.hold = true;
            break;
        case attribute::releaseMosaics:
            after.release = true;
            break;
        default:
            break;  // double width, escape: nothing to draw
    }
    return after;
}

void ApplySetAfter(const SetAfter& after, RowState& state) {
    if (after.foreground) {
        state.foreground = *after.foreground;
        state.SetMosaicMode(after.mosaicMode);
    }
    if (after.flash) state.flash = true;
    if (after.doubleHeight) state.SetDoubleHeight(true);
    if (after.release) state.hold = false;
    if (after.boxed) state.boxed = *after.boxed;
}

// The glyph of a character or mosaic cell; a mosaic becomes the held one.
DisplayCell Glyph(std::uint16_t cell, const CharTable& table, RowState& state) {
    DisplayCell shown;
    if (IsBlastThrough(cell)) {
        shown.character = table[cell & 0xFF];
    } else if (IsMosaicCell(cell)) {
        shown.mosaic = true;
        shown.sixths = MosaicSixths(static_cast<std::uint8_t>(cell & 0xFF));
        shown.separated = state.separatedMosaics;
        state.held = {shown.sixths, shown.separated};
    } else if (cell == solidBlock) {
        shown.mosaic = true;
        shown.sixths = allSixths;
    } else {
        shown.character = cell;
    }
    return shown;
}

// Lays out the columns from firstColumn on; gives whether a cell came out
// double height.
bool LayOutRow(const std::uint16_t* row, int firstColumn, bool doubleHeightAllowed,
               const CharTable& table, std::array<DisplayCell, displayColumns>& out) {
    RowState state;
    bool doubled = false;
    for (int column = firstColumn; column < displayColumns; ++column) {
        const std::uint16_t cell = row[column];
        DisplayCell shown;
        SetAfter after;
        if (IsAttributeCell(cell)) {
            after = Attribute(row, column, doubleHeightAllowed, state);
            // An attribute cell is a space, or the held mosaic under hold.
            if (state.hold && state.mosaicMode) {
                shown.mosaic = true;
                shown.sixths = state.held.sixths;
                shown.separated = state.held.separated;
            }
        } else {
            shown = Glyph(cell, table, state);
        }
        shown.foreground = state.foreground;
        shown.background = state.background;
        shown.flash = state.flash;
        shown.boxed = state.boxed;
        shown.height = state.doubleHeight ? Height::upperHalf : Height::normal;
        doubled |= state.doubleHeight;
        out[static_cast<std::size_t>(column)] = shown;
        ApplySetAfter(after, state);
    }
    return doubled;
}

// The row under a double-height row: the lower halves of its double-height
// cells, and under its normal-height cells their background alone.
std::array<DisplayCell, displayColumns> LowerHalves(
    const std::array<DisplayCell, displayColumns>& upper) {
    std::array<DisplayCell, displayColumns> lower{};
    for (std::size_t column = 0; column < lower.size(); ++column) {
        if (upper[column].height == Height::upperHalf) {
            lower[column] = upper[column];
            lower[column].height = Height::lowerHalf;
        } else {
            lower[column].background = upper[column].background;
            lower[column].boxed = upper[column].boxed;
        }
    }
    return lower;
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
    LayOutRow(cells.data(), 8, false, table, layout.rows[0]);
    for (int row = 1; row < displayRows; ++row) {
        const auto index = static_cast<std::size_t>(row);
        const bool doubled = LayOutRow(cells.data() + row * displayColumns, 0,
                                       row <= lastDoubleHeightRow, table, layout.rows[index]);
        if (!doubled) continue;
        // The row below shows the lower halves instead of its own cells.
        layout.doubleHeight[index] = true;
        layout.covered[index + 1] = true;
        layout.rows[index + 1] = LowerHalves(layout.rows[index]);
        ++row;
    }
    return layout;
}

}  // namespace ttx::tool
