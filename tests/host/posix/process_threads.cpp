// The threads of the native test process: the entries of /proc/self/task,
// less those that are exiting. A thread that has been joined may still stand
// there for a moment: its identifier is cleared, which lets the join return,
// before the task is gone, but from the start of its exit the kernel marks
// it PF_EXITING in the flags of its stat line.
#include "tests/host/process_threads.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ttx::test {
namespace {

constexpr unsigned long exitingFlag = 0x4;  // PF_EXITING

bool Alive(const std::filesystem::path& task) {
    std::ifstream stat(task / "stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The fields after the command name, which is in parentheses: state,
    // parent, group, session, terminal, terminal group, flags.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return false;
    std::istringstream fields(line.substr(nameEnd + 1));
    char state = 0;
    long skipped = 0;
    unsigned long flags = 0;
    fields >> state;
    for (int field = 0; field < 5; ++field) fields >> skipped;
    fields >> flags;
    return fields && state != 'Z' && state != 'X' && (flags & exitingFlag) == 0;
}

}  // namespace

std::size_t ModuleThreadCandidates() {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (Alive(entry.path())) ++count;
    }
    return count;
}

}  // namespace ttx::test
