// What each reception of a page brought, read on the module's own walk of a
// PES's data units with its header rule (ETS 300 706 7.1, 9.3; EN 300 472):
// a header completes the page its magazine has open and opens the next when
// its page digits are decimal, in parallel mode, as the module's decoder does.
#include "tools/teletext/screen/reception_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "teletext/page_header.h"
#include "teletext/unit_walk.h"

namespace ttx::tool {
namespace {

// Bit c: byte c of the row holds an even number of ones, so it failed the
// odd parity that every character byte of rows 1 to 25 is sent with.
// Reversing a byte's bits for DVB keeps its number of ones. Eight bytes at a
// time: three folds leave each byte's parity in its lowest bit (a bit that a
// shift brings in from the next byte reaches only the upper bits), and a
// multiplication gathers the eight lowest bits into one byte.
std::uint64_t ParityFailures(const std::uint8_t* bytes) {
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t lowestBits = 0x0101010101010101;
    constexpr std::uint64_t gather = 0x0102040810204080;
    std::uint64_t failed = 0;
    for (int chunk = 0; chunk < rowColumns / 8; ++chunk) {
        std::uint64_t word;
        std::memcpy(&word, bytes + chunk * 8, sizeof word);
        word ^= word >> 4;
        word ^= word >> 2;
        word ^= word >> 1;
        failed |= ((~word & lowestBits) * gather >> 56) << (chunk * 8);
    }
    return failed;
}

}  // namespace

class ReceptionReader::Reading final : public UnitSink {
  public:
    explicit Reading(ReceptionReader& owner) : reader(owner) {}

    void Header(PacketAddress address, const std::uint8_t* bytes) {
        std::optional<ReceptionFacts>& receiving = reader.open[address.magazine];
        if (receiving) {
            reader.onCompleted(*receiving);
            receiving.reset();
        }
        const std::int32_t page = HeaderPageNumber(address.magazine, bytes);
        if (page == 0 || (reader.watched != 0 && page != reader.watched)) return;
        ReceptionFacts& facts = receiving.emplace();
        facts.page = page;
        facts.subpage = HeaderSubpageNumber(bytes);
        facts.erase = HeaderErasePage(bytes);
        facts.newsflash = HeaderNewsflash(bytes);
        facts.subtitle = HeaderSubtitleFlag(bytes);
        facts.suppressHeader = HeaderSuppressHeader(bytes);
        facts.inhibitDisplay = HeaderInhibitDisplay(bytes);
        facts.nationalOption = HeaderNationalOption(bytes);
        facts.designation = reader.magazineDesignation[address.magazine];
    }

    void CharacterRow(PacketAddress address, const std::uint8_t* bytes) {
        std::optional<ReceptionFacts>& receiving = reader.open[address.magazine];
        if (!receiving) return;
        receiving->rows |= 1U << address.packetNumber;
        receiving->parityFailed[address.packetNumber] = ParityFailures(bytes);
    }

    void ExtensionRow(PacketAddress address, const std::uint8_t* bytes) {
        switch (address.packetNumber) {
            case 26:
                if (reader.open[address.magazine]) Enhancement(address.magazine, bytes);
                break;
            case 28:
                if (reader.open[address.magazine]) PageSets(address.magazine, bytes);
                break;
            case 29:
                MagazineSets(address.magazine, bytes);
                break;
            default:
                break;  // packet 27 links pages: nothing the screen shows
        }
    }

  private:
    static PacketBytes Copy(const std::uint8_t* bytes) {
        PacketBytes packet;
        std::memcpy(packet.data(), bytes, packet.size());
        return packet;
    }

    void Enhancement(unsigned magazine, const std::uint8_t* bytes) {
        reader.open[magazine]->enhancements.push_back(Copy(bytes));
    }

    // X/28/0 format 1 names the sets of the page it is sent with.
    void PageSets(unsigned magazine, const std::uint8_t* bytes) {
        if (HammingOfCarried(bytes[0]) != 0) return;
        const auto designation = TransmittedDesignation(28, Copy(bytes));
        if (designation) reader.open[magazine]->designation = designation;
    }

    // M/29 names them for the pages of its magazine whose headers follow.
    void MagazineSets(unsigned magazine, const std::uint8_t* bytes) {
        const auto designation = TransmittedDesignation(29, Copy(bytes));
        if (designation) reader.magazineDesignation[magazine] = designation;
    }

    ReceptionReader& reader;
};

ReceptionReader::ReceptionReader(std::int32_t watchedPage, Completed completed)
    : watched(watchedPage), onCompleted(std::move(completed)) {}

void ReceptionReader::Feed(std::span<const std::uint8_t> pes) {
    Reading reading(*this);
    // Whether or not the module checks a flagged PTS, it takes the same
    // units: a packet too short for its PTS holds no whole unit.
    WalkPes(pes, false, reading);
}

void ShownPages::Add(const ReceptionFacts& reception) {
    const std::int32_t key = reception.page * 100 + reception.subpage;
    const auto at =
        std::lower_bound(pages.begin(), pages.end(), key,
                         [](const auto& entry, std::int32_t k) { return entry.first < k; });
    const bool known = at != pages.end() && at->first == key;
    ShownFacts& shown = known ? at->second : pages.insert(at, {key, ShownFacts{}})->second;
    if (!known || reception.erase) {
        shown.rows = 0;
        shown.parityFailed = {};
    }
    shown.rows |= reception.rows;
    for (int row = 1; row <= lastShownRow; ++row) {
        if (reception.Brought(row)) {
            shown.parityFailed[static_cast<std::size_t>(row)] =
                reception.parityFailed[static_cast<std::size_t>(row)];
        }
    }
    shown.last = reception;
}

const ShownFacts* ShownPages::Find(std::int32_t page, std::int32_t subpage) const {
    const std::int32_t key = page * 100 + subpage;
    const auto at =
        std::lower_bound(pages.begin(), pages.end(), key,
                         [](const auto& entry, std::int32_t k) { return entry.first < k; });
    return at != pages.end() && at->first == key ? &at->second : nullptr;
}

}  // namespace ttx::tool
