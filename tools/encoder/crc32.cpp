// ISO/IEC 13818-1 annex A CRC, one bit at a time as the annex's shift
// register model describes it.
#include "tools/encoder/crc32.h"

namespace ttx::encoder {

std::uint32_t Crc32Mpeg2(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t polynomial = 0x04C11DB7;
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = ((byte >> bit) & 1) != 0;
            const bool top = (crc & 0x80000000U) != 0;
            crc <<= 1;
            if (in != top) {
                crc ^= polynomial;
            }
        }
    }
    return crc;
}

}  // namespace ttx::encoder
