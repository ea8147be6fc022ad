// PSI section reassembly, ISO/IEC 13818-1 2.4.4.1 (pointer_field) and
// 2.4.4.2 (stuffing after the last section of a packet).
#include "tools/ts/section_assembler.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "tools/ts/crc32.h"

namespace ttx::ts {

namespace {

constexpr std::size_t sectionHeader = 3;        // table_id and section_length
constexpr std::size_t maxSectionLength = 4093;  // private sections; PSI tables stop at 1021
constexpr std::uint8_t stuffing = 0xFF;

// The size of the whole section that `bytes` start with; 0 when they start
// with stuffing, with a length beyond the limit or with a section that goes
// on past them.
std::size_t WholeSectionSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sectionHeader || bytes[0] == stuffing) {
        return 0;
    }
    const std::size_t length = static_cast<std::size_t>(bytes[1] & 0x0F) << 8 | bytes[2];
    if (length > maxSectionLength || bytes.size() < sectionHeader + length) {
        return 0;
    }
    return sectionHeader + length;
}

}  // namespace

SectionAssembler::SectionAssembler(SectionHandler handler) : onSection(std::move(handler)) {}

void SectionAssembler::Add(bool unitStart, std::span<const std::uint8_t> payload) {
    if (!unitStart) {
        if (active) {
            buffer.insert(buffer.end(), payload.begin(), payload.end());
            Extract();
        }
        return;
    }
    if (payload.empty() || payload[0] >= payload.size()) {
        Lose();  // the pointer_field points past the packet
        return;
    }
    const std::size_t pointer = payload[0];
    const std::span<const std::uint8_t> rest = payload.subspan(1);
    // The bytes before the pointer end the section begun in earlier packets.
    if (active) {
        buffer.insert(buffer.end(), rest.begin(),
                      rest.begin() + static_cast<std::ptrdiff_t>(pointer));
        Extract();
    }
    const std::span<const std::uint8_t> sections = rest.subspan(pointer);
    // Most often: one whole section and then stuffing, or the packet's end.
    // Read where it is, it ends as Extract would leave it.
    const std::size_t whole = WholeSectionSize(sections);
    if (whole > 0 && (whole == sections.size() || sections[whole] == stuffing)) {
        Deliver(sections.first(whole));
        buffer.clear();
        active = whole == sections.size();  // a next section may begin in the next packet
        return;
    }
    buffer.assign(sections.begin(), sections.end());
    active = true;
    Extract();
}

void SectionAssembler::Lose() {
    active = false;
    buffer.clear();
}

void SectionAssembler::Extract() {
    std::size_t at = 0;
    while (active) {
        const std::span<const std::uint8_t> rest =
            std::span<const std::uint8_t>(buffer).subspan(at);
        if (!rest.empty() && rest[0] == stuffing) {
            Lose();  // the rest of the packet is stuffing
            return;
        }
        if (rest.size() < sectionHeader) {
            break;
        }
        const std::size_t length = static_cast<std::size_t>(rest[1] & 0x0F) << 8 | rest[2];
        if (length > maxSectionLength) {
            Lose();
            return;
        }
        if (rest.size() < sectionHeader + length) {
            break;
        }
        Deliver(rest.first(sectionHeader + length));
        at += sectionHeader + length;
    }
    if (active) {
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void SectionAssembler::Deliver(std::span<const std::uint8_t> section) {
    const bool longForm = (section[1] & 0x80) != 0;
    const bool repeat = longForm && std::equal(section.begin(), section.end(), lastPassed.begin(),
                                               lastPassed.end());
    if (longForm && !repeat) {
        if (section.size() < sectionHeader + 4 || Crc32Mpeg2(section) != 0) {
            ++crcErrors;
            return;
        }
        lastPassed.assign(section.begin(), section.end());
    }
    onSection(section, repeat);
}

}  // namespace ttx::ts
