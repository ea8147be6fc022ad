// The pages of the demo service: a title page with colours and mosaics, text
// pages, pages of national characters and timed subtitles (ETS 300 706
// level 1 pages: spacing attributes of clause 12.2, G0 national subsets of
// clause 15.2).
#pragma once

#include <optional>
#include <string_view>

#include "tools/encoder/page_builder.h"

namespace ttx::encoder {

// The page sent in carousel slot `slot` (0, 1, 2, ... over the whole
// recording) of magazine 1: 100, 101, 102 (subpages 1 to 3 in turn over
// passes) and 103 to 107. `clock` is the header's 8-character clock.
PageBuilder DemoCarouselPage(unsigned slot, std::string_view clock);

// The X/27/0 links of the page in carousel slot `slot`, to the pages its row
// 24 names, with page 100 as the index; none for a page without row 24.
// They are sent beside the page's header, on top of the carousel's own
// packets, so that the pages complete in the frames they always did.
std::optional<TeletextPacket> DemoCarouselLinks(unsigned slot);

// The `index`th subtitle page 888, one every two seconds; some clear the
// screen. Boxed double-height lines on rows 22, or 20 and 22.
PageBuilder DemoSubtitlePage(unsigned index);

// A header of time-filling page `page` (hex digits above 9), which completes
// the page being sent in its magazine without opening another.
PageBuilder DemoClosingHeader(std::uint16_t page);

}  // namespace ttx::encoder
