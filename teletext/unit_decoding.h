// The decoder's sink of the unit walk (teletext/unit_walk.h): each packet's
// 40 bytes are filed as a row of its magazine's page. Each form of row
// decoding instantiates the walk with its own rows, so that a row costs no
// call and the form's constants are loaded once a packet, not once a row.
#pragma once

#include <cstdint>

#include "teletext/page_record.h"
#include "teletext/unit_walk.h"

namespace ttx {

// Told of each page header that a walk meets, in the order of the units, so
// that the page it completes is handed over before any later row is filed.
class PageHeaders {
  public:
    // The header's 40 data bytes and its magazine index. True when the
    // header opens a page: the walk then files it as row 0 of that magazine.
    virtual bool HeaderArrived(const std::uint8_t* bytes, int magazine) = 0;

  protected:
    ~PageHeaders() = default;
};

// Rows gives Characters and HammingValues over (bytes, row).
template <class Rows>
class RowFiling : public UnitSink {
  public:
    RowFiling(const Rows& formRows, MagazineBuffer* buffers, PageHeaders& pageHeaders)
        : rows(formRows), magazines(buffers), headers(pageHeaders) {}

    [[gnu::always_inline]] void CharacterRow(PacketAddress address, const std::uint8_t* bytes) {
        MagazineBuffer& buffer = magazines[address.magazine];
        rows.Characters(bytes, buffer.record.rows[address.packetNumber]);
        buffer.rowPresent[address.packetNumber] = 1;
    }

    [[gnu::always_inline]] void Header(PacketAddress address, const std::uint8_t* bytes) {
        if (!headers.HeaderArrived(bytes, static_cast<int>(address.magazine))) return;
        MagazineBuffer& buffer = magazines[address.magazine];
        rows.Characters(bytes, buffer.record.rows[0]);
        buffer.rowPresent[0] = 1;
    }

    [[gnu::always_inline]] void ExtensionRow(PacketAddress address, const std::uint8_t* bytes) {
        MagazineBuffer& buffer = magazines[address.magazine];
        rows.HammingValues(bytes, buffer.record.rows[address.packetNumber]);
        buffer.rowPresent[address.packetNumber] = 1;
    }

  private:
    const Rows& rows;
    MagazineBuffer* magazines;
    PageHeaders& headers;
};

// Inlined into each form's own function, whose processor target the rows'
// code needs.
template <class Rows>
[[gnu::always_inline]] inline void DecodeUnits(const Rows& rows, const std::uint8_t* unit,
                                               std::int32_t bytes, MagazineBuffer* magazines,
                                               PageHeaders& headers) {
    RowFiling<Rows> filing(rows, magazines, headers);
    WalkUnits(unit, bytes, filing);
}

}  // namespace ttx
