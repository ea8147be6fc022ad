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
    explicit Completions(bool (&open)[8]) : pageOpen(open) {}

    void Header(PacketAddress address, const std::uint8_t* bytes) {
        bool& open = pageOpen[address.magazine];
        if (open) ++completed;
        open = HeaderOpensPage(bytes);
    }

    std::uint32_t completed = 0;

  private:
    bool (&pageOpen)[8];
};

}  // namespace

std::uint32_t CompletionModel::Feed(std::span<const std::uint8_t> record) {
    Completions completions(pageOpen);
    WalkPes(record, readsPts, completions);
    return completions.completed;
}

std::vector<int> CompletionModel::OpenMagazines() const {
    std::vector<int> open;
    for (int magazine = 1; magazine <= 8; ++magazine) {
        if (pageOpen[magazine % 8]) open.push_back(magazine);
    }
    return open;
}

}  // namespace ttx::tool
