// The rendering target's seeds, decoded from the seed records.
#include "fuzz/page_seeds.h"

#include <fstream>
#include <string>

#include "teletext/packet_decoder.h"

namespace ttx::fuzz {
namespace {

// Writes each page completed, its rows after a byte that picks the table:
// the national options in turn.
class PageWriter : public PageSink {
  public:
    explicit PageWriter(const std::filesystem::path& folder) : dir(folder) {
        std::filesystem::create_directories(dir);
    }
    void PageCompleted(const MagazineBuffer& buffer) override {
        std::ofstream out(dir / ("page-" + std::to_string(count)), std::ios::binary);
        out.put(static_cast<char>(count % 16));
        out.write(reinterpret_cast<const char*>(buffer.record.rows), sizeof buffer.record.rows);
        ++count;
    }

  private:
    std::filesystem::path dir;
    int count = 0;
};

}  // namespace

void WritePageSeeds(const std::filesystem::path& out,
                    const std::vector<std::vector<std::uint8_t>>& records) {
    PageWriter writer(out / "page_rendering");
    PacketDecoder decoder;
    for (const std::vector<std::uint8_t>& record : records) {
        decoder.DecodePacket(record.data(), static_cast<std::int32_t>(record.size()), true, writer);
    }
}

}  // namespace ttx::fuzz
