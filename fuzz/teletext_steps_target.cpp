// The decoding steps on the fuzzing thread, as the parser composes them but
// without its worker and host: a sequence of records through the packet
// decoder, each completed page into the page store and, for page 888,
// through subtitle extraction. Checked:
// - the decoder completes exactly the pages that the walk over the page
//   headers alone (the tool's header scan) foresees, with their numbers;
// - the store gives a page the index it had, a new page the next one, finds
//   it there, and holds the rows the reception brought;
// - a text just sent is not new again.
// Rendering, which costs more than all of these, has a target of its own.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

#include "charsets/char_table.h"
#include "fuzz/fuzz_targets.h"
#include "fuzz/record_frames.h"
#include "teletext/packet_decoder.h"
#include "teletext/page_header.h"
#include "teletext/page_store.h"
#include "teletext/subtitle_extraction.h"
#include "teletext/unit_walk.h"

namespace ttx::fuzz {
namespace {

constexpr int subtitlePage = 888;

[[noreturn]] void Fail(const char* what) { fuzz::Fail("teletext_steps", what); }

struct PageKey {
    int page;
    int subpage;
    bool operator==(const PageKey&) const = default;
};

// The completions a decoder must make, foreseen from the headers alone: a
// header completes the page open in its magazine, and opens one when its
// page digits are decimal.
struct HeaderForesight : HeaderSink {
    void Header(PacketAddress address, const std::uint8_t* data) {
        std::optional<PageKey>& open = opened[address.magazine];
        if (open) completions.push_back(*open);
        const int page = HeaderPageNumber(address.magazine, data);
        open.reset();
        if (page != 0) open = PageKey{page, HeaderSubpageNumber(data)};
    }
    std::optional<PageKey> opened[magazineCount];
    std::vector<PageKey> completions;
};

class Steps : public PageSink {
  public:
    void Start() {
        store.Empty();
        extractor.Clear();
        keys.clear();
        completed.clear();
    }

    void PageCompleted(const MagazineBuffer& buffer) override {
        const PageRecord& record = buffer.record;
        completed.push_back({record.pageNumber, record.subpageNumber});
        if (record.pageNumber == subtitlePage && extractor.Extract(buffer, *CharTableFor(0))) {
            extractor.Commit(0, 0);
            if (extractor.Extract(buffer, *CharTableFor(0))) Fail("the text sent is new again");
        }
        CheckStored(buffer, store.StorePage(buffer));
    }

    void FindAll() const {
        for (std::int32_t index = 0; index < store.PageCount(); ++index) {
            const PageRecord& page = store.Page(index);
            if (store.FindPage(page.pageNumber, page.subpageNumber) != index) {
                Fail("a stored page is not found at its index");
            }
        }
    }

    std::vector<PageKey> completed;

  private:
    void CheckStored(const MagazineBuffer& buffer, std::int32_t index) {
        const std::uint32_t key = static_cast<std::uint32_t>(buffer.record.pageNumber) << 16 |
                                  buffer.record.subpageNumber;
        const auto known = std::find(keys.begin(), keys.end(), key);
        const auto expected = static_cast<std::int32_t>(known - keys.begin());
        if (index != expected) Fail("page stored at another index than its own or the next");
        if (known == keys.end()) keys.push_back(key);
        if (store.PageCount() != static_cast<std::int32_t>(keys.size())) Fail("store count");
        const PageRecord& entry = store.Page(index);
        for (int row = 0; row < pageRows; ++row) {
            if (buffer.rowPresent[row] != 0 &&
                std::memcmp(entry.rows[row], buffer.record.rows[row], rowColumns) != 0) {
                Fail("a row the page brought is not stored");
            }
        }
    }

    std::atomic<bool> resetting{false};
    PageStore store{resetting};
    SubtitleExtractor extractor;
    std::vector<std::uint32_t> keys;  // of the stored pages, by index
};

}  // namespace

void TeletextStepsInput(const std::uint8_t* data, std::size_t size) {
    static Steps steps;
    steps.Start();
    PacketDecoder decoder;
    HeaderForesight foresight;
    ForEachFramedRecord({data, size}, [&](std::span<const std::uint8_t> record) {
        WalkPes(record, true, foresight);
        decoder.DecodePacket(record.data(), static_cast<std::int32_t>(record.size()), true, steps);
    });
    if (steps.completed != foresight.completions) {
        Fail("the decoder's completions are not those of the page headers");
    }
    steps.FindAll();
}

}  // namespace ttx::fuzz
