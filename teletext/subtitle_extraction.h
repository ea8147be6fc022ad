// Subtitle extraction: up to three lines of UTF-16 text from rows 5 to 24 of
// a completed subtitle page, and the SubtitleText record that carries a text
// that differs from the one sent last.
#pragma once

#include <cstdint>

#include "charsets/char_table.h"
#include "teletext/page_record.h"
#include "teletext/subtitle_text.h"

namespace ttx {

class SubtitleExtractor {
  public:
    // Takes the page's text, converted through table: true when at least one
    // row counts and the text differs from the last one sent; the text is
    // then pending until Commit.
    bool Extract(const MagazineBuffer& buffer, const CharTable& table);
    // Takes the pending text as the last one sent and gives the record that
    // sends it. The record stays valid and unchanged until the next Commit.
    const SubtitleText& Commit(std::int64_t pts, std::uint32_t hostDeviceId);
    // No text was sent yet: the next text that counts is new.
    void Clear();

  private:
    std::uint16_t lastSubtitle[subtitleUnits] = {};
    std::uint16_t pending[subtitleUnits] = {};
    // The record of the last text. It lives here rather than on the
    // sender's stack: a host that stops the module from its handler gets a
    // reply before it returns, and may still be reading the record.
    SubtitleText record = {};
};

}  // namespace ttx
