// A page header's fields, as the tool reads them.
#include "tools/teletext/stream/page_headers.h"

#include "teletext/page_header.h"

namespace ttx::tool {

PageHeaderFields ReadPageHeader(PacketAddress address, const std::uint8_t* bytes) {
    PageHeaderFields fields;
    fields.magazine = MagazineNumber(address.magazine);
    if (const int page = HeaderPageNumber(address.magazine, bytes)) fields.page = page;
    fields.subtitle = HeaderSubtitleFlag(bytes);
    fields.nationalOption = HeaderNationalOption(bytes);
    return fields;
}

}  // namespace ttx::tool
