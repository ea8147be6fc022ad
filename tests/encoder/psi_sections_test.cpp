// CRC-32 of ISO/IEC 13818-1 annex A and the PSI sections and teletext
// descriptors built on it.
#include "tools/encoder/psi_sections.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "tools/encoder/crc32.h"
#include "tools/encoder/descriptors.h"

namespace ttx::encoder {
namespace {

// Builds PAT and PMT sections and compares them with literal bytes, using the CRC both as a
// subject and as a check on the sections. The CRC is first pinned to known values, and the section
// tests then rely on it giving 0 over a section that includes its own CRC. Bytes only views the
// text, so the characters must outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Crc32Mpeg2, KnownVectors) {
    EXPECT_EQ(Crc32Mpeg2(Bytes("123456789")), 0x0376E6E7U);
    // Empty input returns the initial register, which shows that no final inversion is applied.
    EXPECT_EQ(Crc32Mpeg2({}), 0xFFFFFFFFU);
}

TEST(PsiSections, PatLayoutAndCrc) {
    const std::array<PatProgram, 2> programs = {{{0, 0x0010}, {0x1234, 0x0100}}};
    const std::vector<std::uint8_t> pat = PatSection(0x0042, programs, 3);
    // The length 0x11 is 17, the 20 bytes less the first three. Version 3 gives 0xC0 | 3 << 1 | 1
    // = 0xC7, and PID 0x0100 becomes 0xE1 0x00 under three set reserved bits.
    const std::vector<std::uint8_t> expectedHead = {0x00, 0xB0, 0x11, 0x00, 0x42, 0xC7, 0x00, 0x00,
                                                    0x00, 0x00, 0xE0, 0x10, 0x12, 0x34, 0xE1, 0x00};
    ASSERT_EQ(pat.size(), 20U);
    EXPECT_EQ(std::vector<std::uint8_t>(pat.begin(), pat.begin() + 16), expectedHead);
    // A section followed by its CRC leaves no remainder.
    EXPECT_EQ(Crc32Mpeg2(pat), 0U);

    std::vector<std::uint8_t> broken = pat;
    BreakCrc(broken);
    EXPECT_NE(Crc32Mpeg2(broken), 0U);
}

TEST(PsiSections, PmtWithTeletextDescriptor) {
    // The two numbers after the language share a byte, the first shifted left by three: 1 and 1
    // give 0x09, while 2 and 8 give 0x10 because magazine 8 is coded as 0.
    const std::array<TeletextEntry, 2> entries = {{{"eng", 1, 1, 0x00}, {"deu", 2, 8, 0x88}}};
    PmtFields fields;
    fields.programNumber = 7;
    fields.pcrPid = 0x0200;
    fields.streams.push_back({0x06, 0x0200, TeletextDescriptor(entries)});
    fields.streams.push_back({0x06, 0x0201, TeletextDescriptor(entries, vbiTeletextDescriptorTag)});
    const std::vector<std::uint8_t> pmt = PmtSection(fields);

    const std::vector<std::uint8_t> expectedBody = {
        0xE2, 0x00, 0xF0, 0x00,        // PCR PID, no program info
        0x06, 0xE2, 0x00, 0xF0, 0x0C,  // stream 0x200, 12 bytes of descriptors
        0x56, 0x0A, 'e',  'n',  'g',  0x09, 0x00, 'd',  'e',  'u', 0x10, 0x88, 0x06, 0xE2, 0x01,
        0xF0, 0x0C, 0x46, 0x0A, 'e',  'n',  'g',  0x09, 0x00, 'd', 'e',  'u',  0x10, 0x88};
    ASSERT_EQ(pmt.size(), 8 + expectedBody.size() + 4);
    EXPECT_EQ(pmt[0], 0x02);
    EXPECT_EQ((pmt[1] & 0x0F) << 8 | pmt[2], static_cast<int>(pmt.size() - 3));
    EXPECT_EQ(pmt[3] << 8 | pmt[4], 7);
    EXPECT_EQ(std::vector<std::uint8_t>(pmt.begin() + 8, pmt.end() - 4), expectedBody);
    EXPECT_EQ(Crc32Mpeg2(pmt), 0U);
}

}  // namespace
}  // namespace ttx::encoder
