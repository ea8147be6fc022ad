// Seeds of the rendering target: the pages that the decoder completes from
// the seed records, each as its table's option byte and its rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ttx::fuzz {

void WritePageSeeds(const std::filesystem::path& out,
                    const std::vector<std::vector<std::uint8_t>>& records);

}  // namespace ttx::fuzz
