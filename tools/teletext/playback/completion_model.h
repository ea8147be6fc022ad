// Foresees the page-arrival notifications that each PES packet will cause:
// as the module's decoder does (EN 300 472, ETS 300 706), a page header
// completes the page that its magazine has open, and a header whose page
// digits are decimal opens the next one. The tool paces its data thread and
// knows when the module has caught up by counting notifications against it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ttx::tool {

class CompletionModel {
  public:
    // readsPts: the channel has a subtitle page, so the module also checks
    // that a flagged PTS lies within the record.
    explicit CompletionModel(bool checksPts) : readsPts(checksPts) {}

    // The number of pages that this record completes.
    std::uint32_t Feed(std::span<const std::uint8_t> record);

    // The magazines, 1 to 8, that have a page open.
    std::vector<int> OpenMagazines() const;

  private:
    bool readsPts;
    bool pageOpen[8] = {};
};

}  // namespace ttx::tool
