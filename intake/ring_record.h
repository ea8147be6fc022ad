// The framing of records in the worker's ring and the arithmetic of ring
// positions. A RingRecord is a one-byte tag, a 32-bit length in machine byte
// order (not aligned) and the payload; records follow one another from the
// ring's first byte and none crosses the ring's end.
#pragma once

#include <cstdint>
#include <cstring>

namespace ttx {

// Above this fill, in percent of the ring, the producer's record is dropped.
inline constexpr std::int32_t dropThresholdPercent = 97;

struct RingRecord {
    static constexpr std::int32_t headerSize = 5;

    static void WriteHeader(std::uint8_t* at, std::uint8_t tag, std::int32_t length) {
        at[0] = tag;
        std::memcpy(at + 1, &length, sizeof length);
    }
    static std::uint8_t ReadTag(const std::uint8_t* at) { return at[0]; }
    static std::int32_t ReadLength(const std::uint8_t* at) {
        std::int32_t length;
        std::memcpy(&length, at + 1, sizeof length);
        return length;
    }
};

// The wrap rule: the offset of the record after one of `length` payload
// bytes at `offset`, back at 0 when a record of maxRecord bytes would no
// longer fit before the ring's end. Writer and reader both apply it.
constexpr std::int32_t NextRecordOffset(std::int32_t offset, std::int32_t length,
                                        std::int32_t maxRecord, std::int32_t ringSize) {
    const std::int32_t next = offset + RingRecord::headerSize + length;
    return next + RingRecord::headerSize + maxRecord > ringSize ? 0 : next;
}

// Bytes in use between the reader and the writer; with the reader a lap
// behind, the tail skipped at the ring's end counts as used.
constexpr std::int32_t UsedBytes(std::int32_t readOffset, std::int32_t writeOffset,
                                 std::int32_t ringSize) {
    return readOffset <= writeOffset ? writeOffset - readOffset
                                     : ringSize - (readOffset - writeOffset);
}

// Whether a record of `length` payload bytes may be written at writeOffset
// without overwriting a record not yet taken, and without leaving the writer
// on the reader while records remain (which would read as an empty ring).
constexpr bool RecordFits(std::int32_t writeOffset, std::int32_t readOffset, std::int32_t length,
                          std::int32_t maxRecord, std::int32_t ringSize) {
    if (readOffset > writeOffset) {
        return writeOffset + RingRecord::headerSize + length < readOffset;
    }
    // The writer is ahead: the record fits before the ring's end by the wrap
    // rule; only a wrap onto a reader at the start is refused.
    return !(readOffset == 0 && NextRecordOffset(writeOffset, length, maxRecord, ringSize) == 0);
}

}  // namespace ttx
