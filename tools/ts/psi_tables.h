// The program association and program map tables (ISO/IEC 13818-1 2.4.4.3
// and 2.4.4.8) and the teletext pages that the teletext descriptor (0x56,
// EN 300 468 6.2.43) and the VBI teletext descriptor (0x46, 6.2.47) announce.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ttx::ts {

inline constexpr std::uint8_t teletextDescriptorTag = 0x56;
inline constexpr std::uint8_t vbiTeletextDescriptorTag = 0x46;

// One five-byte entry of a teletext descriptor, with its fields as sent.
struct TeletextPage {
    std::string language = {};       // ISO 639-2 code, three bytes as sent
    std::uint8_t teletextType = 0;   // 1 initial page, 2 subtitles, 5 for the hard of hearing, ...
    std::uint8_t magazineBits = 0;   // teletext_magazine_number: 0 stands for magazine 8
    std::uint8_t pageBcd = 0;        // teletext_page_number: tens and units digits
    std::uint8_t descriptorTag = 0;  // 0x56 or 0x46

    int Magazine() const { return magazineBits == 0 ? 8 : magazineBits; }

    // 100 to 899, or -1 when a digit is not decimal (a hex page).
    int PageNumber() const;

    bool operator==(const TeletextPage&) const = default;
};

struct PatEntry {
    std::uint16_t programNumber = 0;  // 0: the PID is the network PID
    std::uint16_t pid = 0;
};

struct ElementaryStream {
    std::uint8_t streamType = 0;
    std::uint16_t pid = 0;
    bool teletextDescriptor = false;  // a 0x56 or 0x46 descriptor is present
    std::vector<TeletextPage> teletextPages = {};
};

struct ProgramMap {
    std::uint16_t programNumber = 0;
    std::uint8_t version = 0;
    std::uint16_t pcrPid = 0;
    std::vector<ElementaryStream> streams = {};
};

// Each takes a whole section that has passed its CRC and returns nothing
// when the table_id is not the table's or a length does not fit.
std::optional<std::vector<PatEntry>> ParsePat(std::span<const std::uint8_t> section);
std::optional<ProgramMap> ParsePmt(std::span<const std::uint8_t> section);

}  // namespace ttx::ts
