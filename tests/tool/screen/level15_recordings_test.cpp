// The letters of a Level 1.5 decoder on real broadcasts: each page's rows
// read through its designation's G0 set with its X/26 placements over them,
// checked against the texts FFmpeg (libzvbi) shows for the same pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "teletext/hamming_tables.h"
#include "teletext/unit_walk.h"
#include "tools/teletext/screen/character_sets.h"
#include "tools/teletext/screen/enhancement_packets.h"
#include "tools/ts/ts_reader.h"

namespace ttx::tool {
namespace {

void AppendUtf8(std::string& text, char32_t c) {
    const auto unit = [](unsigned value) { return static_cast<char>(value); };
    if (c < 0x80) {
        text += unit(c);
    } else if (c < 0x800) {
        text += {unit(0xC0 | c >> 6), unit(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        text += {unit(0xE0 | c >> 12), unit(0x80 | (c >> 6 & 0x3F)), unit(0x80 | (c & 0x3F))};
    } else {
        text += {unit(0xF0 | c >> 18), unit(0x80 | (c >> 12 & 0x3F)), unit(0x80 | (c >> 6 & 0x3F)),
                 unit(0x80 | (c & 0x3F))};
    }
}

// The rows of one page, reception by reception: from the page's header to
// the next header of its magazine, the rows read through the designation
// of the header's option (and X/28/0 where sent) with the X/26 placements
// over them, each row's text trimmed, blank rows left out.
struct PageLines : UnitSink {
    unsigned magazine = 0;
    int page = 0;
    bool open = false;
    std::uint8_t option = 0;
    std::optional<CharacterDesignation> sent;
    std::array<std::array<char32_t, 40>, 25> cells{};
    std::array<bool, 25> came{};
    std::vector<PacketBytes> enhancements;
    std::vector<std::string> lines;

    void Complete() {
        if (!open) return;
        open = false;
        const CharacterDesignation designation = PageDesignation(option, sent, std::nullopt);
        for (const PlacedCharacter& placed : PlacedCharacters(enhancements, designation)) {
            if (placed.row > 0 && placed.row < 25 && placed.shown.mark == 0) {
                cells[placed.row][placed.column] = placed.shown.character;
            }
        }
        for (std::size_t row = 1; row < 25; ++row) {
            if (!came[row]) continue;
            std::string text;
            for (const char32_t c : cells[row]) AppendUtf8(text, c);
            const auto first = text.find_first_not_of(' ');
            if (first != std::string::npos) {
                lines.push_back(text.substr(first, text.find_last_not_of(' ') - first + 1));
            }
        }
    }
    void Header(PacketAddress address, const std::uint8_t* data) {
        if (address.magazine != magazine) return;
        Complete();
        const int number = static_cast<int>((magazine == 0 ? 8 : magazine) * 100) +
                           HammingOfCarried(data[1]) * 10 + HammingOfCarried(data[0]);
        if (number != page) return;
        open = true;
        cells = {};
        came = {};
        enhancements.clear();
        sent.reset();
        // C12 C13 C14 sit in data bits 2 to 4 of the eighth byte, C12 first.
        const unsigned bits = HammingOfCarried(data[7]);
        option = static_cast<std::uint8_t>((bits >> 1 & 1U) << 2 | (bits >> 2 & 1U) << 1 |
                                           (bits >> 3 & 1U));
    }
    void CharacterRow(PacketAddress address, const std::uint8_t* data) {
        if (!open || address.magazine != magazine || address.packetNumber > 24) return;
        const CharacterDesignation designation = PageDesignation(option, sent, std::nullopt);
        for (std::size_t column = 0; column < 40; ++column) {
            const auto byte = static_cast<std::uint8_t>(bitReverseTable[data[column]] & 0x7F);
            cells[static_cast<std::size_t>(address.packetNumber)][column] =
                byte < 0x20 ? U' ' : G0Character(designation, byte);
        }
        came[address.packetNumber] = true;
    }
    void ExtensionRow(PacketAddress address, const std::uint8_t* data) {
        if (!open || address.magazine != magazine) return;
        PacketBytes bytes;
        std::copy(data, data + bytes.size(), bytes.begin());
        if (address.packetNumber == 26) enhancements.push_back(bytes);
        if (address.packetNumber == 28) {
            if (const auto designation = TransmittedDesignation(28, bytes)) sent = designation;
        }
    }
};

std::vector<std::string> LinesOfPage(const std::filesystem::path& path, std::uint16_t pid,
                                     int page) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    PageLines sink;
    sink.page = page;
    sink.magazine = static_cast<unsigned>(page / 100 % 8);
    ts::TsReader reader([&](std::uint16_t from, std::span<const std::uint8_t> pes) {
        if (from == pid) WalkPes(pes, false, sink);
    });
    reader.Feed(bytes);
    reader.Finish();
    sink.Complete();
    return sink.lines;
}

struct Recording {
    const char* name;
    std::uint16_t pid;
    int page;
    // FFmpeg's lines, in order; the page's lines hold them in that order.
    std::vector<std::string> expected;
};

TEST(Level15Recordings, ShowTheAccentsFfmpegShows) {
    const std::filesystem::path dir = TELETEXT_SAMPLES_DIR;
    if (!std::filesystem::is_directory(dir)) {
        GTEST_SKIP() << "shared sample recordings not found in " << dir.string();
    }
    const Recording recordings[] = {
        // English national option on every header, the accents as X/26.
        {"exo-fra888-x26.ts",
         0x100,
         888,
         {"J'ai un tas de trucs à faire.", "Comment ça des trucs ?", "-Je vais aux cours d'été.",
          "J'ai loupé", "l'initiation à l'algèbre.", "-Je me sens débile !",
          "Je passe après elle !", "pour un pauvre débile mentaux !", "je t'aurais aidé.",
          "-J'ai essayé.", "Mais t'étais soit dans ta chambre,", "soit au téléphone.",
          "-2 garçons ?", "à la 3e personne."}},
        // Swedish option with æ and ø as X/26.
        {"se-ard-deu-dan.ts",
         0x13F0,
         799,
         {"Han er ikke egnet", "til dette klassetrin.", "Så sæt ham et år ned, så han kan",
          "indhente det forsømte."}},
        // French option and X/28/0 with capitals as X/26.
        {"tsduck012-arte-fra.ts",
         0x42C,
         100,
         {"20.50 DOUZE HOMMES EN COLÈRE (HD)", "22.25 LE SAUT PÉRILLEUX  (HD)",
          "hommes en colère\" (Sidney Lumet) 431", "480 BIENTÔT SUR ARTE",
          "- Un documentaire édifiant ..... 483"}},
        // Portuguese/Spanish option.
        {"tv3-cat888-b-derived.ts", 0x100, 888, {"-Sí?", "-Sí."}},
    };
    for (const Recording& recording : recordings) {
        SCOPED_TRACE(recording.name);
        const std::filesystem::path path = dir / recording.name;
        ASSERT_TRUE(std::filesystem::exists(path)) << path.string() << " is missing";
        const std::vector<std::string> lines = LinesOfPage(path, recording.pid, recording.page);
        auto next = lines.begin();
        for (const std::string& line : recording.expected) {
            next = std::find(next, lines.end(), line);
            if (next == lines.end()) {
                ADD_FAILURE() << "no line \"" << line << "\" in order";
                break;
            }
        }
    }
}

}  // namespace
}  // namespace ttx::tool
