// The decoder's page completions, foreseen with the module's own walk and
// header rule, without the rows.
#include "tools/teletext/playback/completion_model.h"

#include "teletext/page_header.h"
#include "teletext/unit_walk.h"

namespace ttx::tool {
namespace {

// As the decoder: a header completes the page its magazine has open, and
// opens the next when its page number is decimal.
class Completions final : public HeaderSink {
  public:
    Completions(std::int32_t (&open)[8], std::int32_t awaited)
        : openPage(open), awaitedPage(awaited) {}

    void Header(PacketAddress address, const std::uint8_t* bytes) {
        std::int32_t& open = openPage[address.magazine];
        if (open != 0) {
            ++foreseen.pages;
            foreseen.awaited |= open == awaitedPage;
        }
        open = HeaderPageNumber(address.magazine, bytes);
    }

    Foreseen foreseen;

  private:
    std::int32_t (&openPage)[8];
    std::int32_t awaitedPage;
};

}  // namespace

Foreseen CompletionModel::Feed(std::span<const std::uint8_t> record) {
    Completions completions(openPage, awaitedPage);
    WalkPes(record, readsPts, completions);
    return completions.foreseen;
}

std::vector<int> CompletionModel::OpenMagazines() const {
    std::vector<int> open;
    for (int magazine = 1; magazine <= 8; ++magazine) {
        if (openPage[magazine % 8] != 0) open.push_back(magazine);
    }
    return open;
}

}  // namespace ttx::tool
