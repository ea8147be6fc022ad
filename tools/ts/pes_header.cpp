// PES header fields of ISO/IEC 13818-1 2.4.3.6-7.
#include "tools/ts/pes_header.h"

namespace ttx::ts {

// Recognises teletext from the start of a PES alone: the header must parse and the span reach the
// first payload byte, whatever length is declared.
bool LooksLikeTeletext(std::span<const std::uint8_t> pes) {
    const std::optional<PesHeader> header = ParsePesHeader(pes);
    if (!header || header->streamId != privateStream1 || header->payloadOffset >= pes.size()) {
        return false;
    }
    const std::uint8_t dataIdentifier = pes[header->payloadOffset];
    return dataIdentifier >= 0x10 && dataIdentifier <= 0x1F;
}

}  // namespace ttx::ts
