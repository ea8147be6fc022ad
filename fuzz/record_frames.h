// Inputs that carry several PES records, for the targets whose steps keep
// state from one record to the next: each record is a 2-byte big-endian
// length and that many bytes; a length past the input's end takes the rest.
// The seed corpus writes its record sequences with FrameRecords.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ttx::fuzz {

// Calls take(record) for each record of the input, in order; empty records
// are passed on too, as the steps must take them.
template <class Take>
void ForEachFramedRecord(std::span<const std::uint8_t> input, Take&& take) {
    std::size_t at = 0;
    while (at + 2 <= input.size()) {
        const std::size_t length = static_cast<std::size_t>(input[at]) << 8 | input[at + 1];
        at += 2;
        const std::size_t taken = length < input.size() - at ? length : input.size() - at;
        take(input.subspan(at, taken));
        at += taken;
    }
}

inline std::vector<std::uint8_t> FrameRecords(
    const std::vector<std::vector<std::uint8_t>>& records) {
    std::vector<std::uint8_t> framed;
    for (const std::vector<std::uint8_t>& record : records) {
        const std::size_t length = record.size() < 0xFFFF ? record.size() : 0xFFFF;
        framed.push_back(static_cast<std::uint8_t>(length >> 8));
        framed.push_back(static_cast<std::uint8_t>(length & 0xFF));
        framed.insert(framed.end(), record.begin(),
                      record.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return framed;
}

}  // namespace ttx::fuzz
