// The tool's command line: a command, its positional arguments, and
// options as --name VALUE, --name=VALUE or flags.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ttx::tool {

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> values;  // every value, in order
    std::set<std::string> flags;

    bool Flag(const std::string& name) const { return flags.count(name) != 0; }
    // The last value given.
    std::optional<std::string> Value(const std::string& name) const;
};

struct OptionSpec {
    std::set<std::string> withValue;  // e.g. "--pid", "-o"
    std::set<std::string> flags;      // e.g. "--plain"
};

// False with a message for an unknown option or a missing value.
bool ParseArguments(const std::vector<std::string>& words, const OptionSpec& accepted,
                    Arguments& arguments, std::string& error);

// A whole number, decimal or 0x hexadecimal, within [low, high].
std::optional<std::int64_t> ParseNumber(const std::string& text, std::int64_t low,
                                        std::int64_t high);

}  // namespace ttx::tool
