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
    Completions(std::int32_t (&open)[8], const std::bitset<900>& awaited)
        : openPage(open), awaitedPages(awaited) {}

    void Header(PacketAddress address, const std::uint8_t* bytes) {
        std::int32_t& open = openPage[address.magazine];
        if (open != 0) {
            ++foreseen.pages;
            foreseen.awaited |= awaitedPages.test(static_cast<std::size_t>(open - 100));
        }
        open = HeaderPageNumber(address.magazine, bytes);
    }

    Foreseen foreseen;

  private:
    std::int32_t (&openPage)[8];
    const std::bitset<900>& awaitedPages;
};

}  // namespace

void CompletionModel::Await(const std::vector<std::int32_t>& pages) {
    awaited.reset();
    for (const std::int32_t page : pages) {
        if (page >= 100 && page <= 899) awaited.set(static_cast<std::size_t>(page - 100));
    }
}

Foreseen CompletionModel::Feed(std::span<const std::uint8_t> record) {
    Completions completions(openPage, awaited);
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
