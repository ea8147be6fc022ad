// The decoding steps driven on the test's thread.
#include "tests/teletext/decoder_fixture.h"

#include "charsets/language_selection.h"
#include "teletext/page_rendering.h"

namespace ttx::test {

encoder::TeletextPacket Header(std::uint16_t page, std::uint16_t subcode) {
    // Three bits hold the magazine, with 0 standing for 8: 0x123 gives magazine 1, tens 2 and
    // units 3, while 0x800 gives 0 here and 8 in the header.
    const int magazine = page >> 8 & 7;
    encoder::PageHeader header;
    header.magazine = magazine == 0 ? 8 : magazine;
    header.pageTens = static_cast<std::uint8_t>(page >> 4 & 0x0F);
    header.pageUnits = static_cast<std::uint8_t>(page & 0x0F);
    header.subcode = subcode;
    header.display = "HEADER  ";
    return encoder::HeaderPacket(header);
}

// Each packet becomes one data unit, in the order given, and all of them share the one PTS and
// data unit id.
Record Pes(const std::vector<encoder::TeletextPacket>& packets, std::optional<std::uint64_t> pts,
           std::uint8_t dataUnitId) {
    std::vector<encoder::DataUnit> units;
    for (const auto& packet : packets) {
        units.push_back(encoder::EncodeDataUnit(packet, {.dataUnitId = dataUnitId}));
    }
    return encoder::EncodePes({.pts = pts}, units);
}

std::optional<std::uint8_t> RowStart(const MagazineBuffer& page, int row) {
    // The presence flag decides, not the row's content, so a row that arrived with a first byte of
    // 0 still returns a value.
    if (page.rowPresent[row] == 0) return std::nullopt;
    return page.record.rows[row][0];
}

encoder::TeletextPacket Closing(int magazine) {
    // Magazine 1 gives 0x1FF. Magazine 8 wraps to 0 and gives 0x0FF, which Header turns back into
    // 8.
    return Header(static_cast<std::uint16_t>((magazine % 8) << 8 | 0xFF));
}

namespace {

void Decode(PacketDecoder& decoder, const Record& record, bool readsPts, PageSink& sink) {
    decoder.DecodePacket(record.data(), static_cast<std::int32_t>(record.size()), readsPts, sink);
}

}  // namespace

void DecoderRun::Feed(const Record& record) { Decode(decoder, record, readsPts, *this); }

// The PTS travels with the closing header in a PES packet of its own, apart from the packets of
// the page it completes.
void DecoderRun::Complete(int magazine, std::optional<std::uint64_t> pts) {
    FeedPackets({Closing(magazine)}, pts);
}

void DecoderRun::PageCompleted(const MagazineBuffer& buffer) {
    // Copies the buffer and reads the PTS at the handover, so what the decoder does with later
    // packets does not change the kept page.
    completed.push_back({buffer, decoder.LastPts()});
}

StepPipeline::StepPipeline(std::int32_t page, const char* language)
    : subtitlePage(page), subtitleCharset(CharTableFor(NationalOptionForLanguage(language))) {}

// PTS reading is tied to the subtitle page: with a page of 0 or less the decoder is told not to
// read it.
void StepPipeline::Feed(const Record& record) { Decode(decoder, record, subtitlePage > 0, *this); }

void StepPipeline::Complete(int magazine, std::optional<std::uint64_t> pts) {
    FeedPackets({Closing(magazine)}, pts);
}

std::optional<Cells> StepPipeline::Render(std::int32_t page, std::int32_t subpage,
                                          const CharTable& table) {
    const std::int32_t index =
        store.FindPage(static_cast<std::uint16_t>(page), static_cast<std::uint16_t>(subpage));
    // FindPage reports a page it does not have as -1, which must not reach Page as an index.
    if (index == -1) return std::nullopt;
    Cells cells;
    RenderRecord(store.Page(index), table, cells.data());
    return cells;
}

void StepPipeline::PageCompleted(const MagazineBuffer& buffer) {
    // The page number is tested first, so other pages never touch the extractor. Commit runs only
    // after Extract has returned true, which is why an unchanged text adds no record.
    if (buffer.record.pageNumber == subtitlePage && extractor.Extract(buffer, *subtitleCharset)) {
        subtitles.push_back(extractor.Commit(decoder.LastPts(), 0));
    }
    // The subtitle page is stored like the others, whether or not it gave a record, so Render can
    // find it too.
    store.StorePage(buffer);
    completed.emplace_back(buffer.record.pageNumber, buffer.record.subpageNumber);
}

}  // namespace ttx::test
