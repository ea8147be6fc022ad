// Writing a recording that a fixture program made: the bytes to a file, and
// on failure a line on stderr that names the program and the file.
#pragma once

#include <cstdint>
#include <fstream>
#include <iostream>
#include <span>
#include <string>

namespace ttx::test {

inline bool WriteFixtureFile(const char* program, const std::string& path,
                             std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::cerr << program << ": cannot write " << path << '\n';
    return static_cast<bool>(out);
}

}  // namespace ttx::test
