// Parsing the command line.
#include "tools/teletext/command_line.h"

#include <cerrno>
#include <cstdlib>

namespace ttx::tool {

// Sorts a command's words into positionals, flags and option values against the names the command
// accepts, and turns value texts into bounded numbers. ParseArguments fills Arguments, and Value
// then reads from it; a repeated option keeps all its values and Value gives the last. Parsing
// stops at the first bad word, leaving what was stored before it.
std::optional<std::string> Arguments::Value(const std::string& name) const {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second.back();
}

bool ParseArguments(const std::vector<std::string>& words, const OptionSpec& accepted,
                    Arguments& arguments, std::string& error) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" is too short to be an option, so it counts as positional.
        if (word.size() < 2 || word[0] != '-') {
            arguments.positional.push_back(word);
            continue;
        }
        const auto equals = word.find('=');
        const std::string name = word.substr(0, equals);
        if (accepted.flags.count(name) != 0 && equals == std::string::npos) {
            arguments.flags.insert(name);
        } else if (accepted.withValue.count(name) != 0) {
            if (equals != std::string::npos) {
                arguments.values[name].push_back(word.substr(equals + 1));
            } else if (i + 1 < words.size()) {
                // The next word is taken whatever it looks like: "--offset -5" gives "-5", not an
                // unknown option.
                arguments.values[name].push_back(words[++i]);
            } else {
                error = "option " + name + " needs a value";
                return false;
            }
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    return true;
}

std::optional<std::int64_t> ParseNumber(const std::string& text, std::int64_t low,
                                        std::int64_t high) {
    if (text.empty()) return std::nullopt;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // Trailing characters refuse the text, so "12a" fails; errno catches overflow, which strtoll
    // otherwise reports as a clamped value. "010" is decimal 10.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace ttx::tool
