// Foresees the page-arrival notifications that each PES packet will cause:
// as the module's decoder does (EN 300 472, ETS 300 706), a page header
// completes the page that its magazine has open, and a header whose page
// digits are decimal opens the next one. The tool paces its data thread and
// knows when the module has caught up by counting notifications against it.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

namespace ttx::tool {

// What a record is foreseen to do.
struct Foreseen {
    std::uint32_t pages = 0;  // the pages it completes
    bool awaited = false;     // among them a page whose arrivals are awaited
};

class CompletionModel {
  public:
    // readsPts: the channel has a subtitle page, so the module also checks
    // that a flagged PTS lies within the record.
    explicit CompletionModel(bool checksPts) : readsPts(checksPts) {}

    // The pages, 100 to 899, whose completions Feed tells apart.
    void Await(const std::vector<std::int32_t>& pages);

    // What this record completes.
    Foreseen Feed(std::span<const std::uint8_t> record);

    // The magazines, 1 to 8, that have a page open.
    std::vector<int> OpenMagazines() const;

  private:
    bool readsPts;
    std::bitset<900> awaited;  // by page number less 100
    // By magazine index: the page open, or 0 while none is.
    std::int32_t openPage[8] = {};
};

}  // namespace ttx::tool
