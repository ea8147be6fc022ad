// teletext: plays a transport-stream recording through the teletext module,
// acting as its host application, and shows what came out.
#include <iostream>
#include <string>

#include "tools/teletext/commands.h"
#include "tools/teletext/console.h"
#include "tools/teletext/session.h"

namespace {

// Runs the command named by the first argument on the words after it, and the number it returns
// becomes the process's exit code. Help that was asked for goes to standard output and succeeds; a
// missing or unknown command prints the same text on stderr with exitUsage, so that a script
// reading standard output does not take it for data.
constexpr char usage[] =
    "usage: teletext COMMAND [ARGUMENTS]\n"
    "  info REC.ts                     programs, teletext streams, duration, errors\n"
    "  pages REC.ts [--pid N]          the pages and subpages received\n"
    "  show REC.ts PAGE[.SUB]          draw one received page\n"
    "  subs REC.ts [--format srt|vtt|json]  the subtitle texts, timed\n"
    "  html REC.ts -o DIR              every received page as an HTML file\n"
    "  serve REC.ts [--listen ADDR:PORT]  the pages live in a browser\n"
    "  gen -o OUT.ts                   write the synthetic demo recording\n"
    "teletext COMMAND --help tells more.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace ttx::tool;
    PrepareConsole();
    if (argc < 2) {
        std::cerr << "teletext: no command named\n" << usage;
        return exitUsage;
    }
    if (std::string(argv[1]) == "--help" || std::string(argv[1]) == "help") {
        std::cout << usage;
        return exitSuccess;
    }
    const std::string command = argv[1];
    // Skips the program's name and the command's: "teletext show a.ts 100" gives "a.ts" and "100".
    // The argc check above keeps argv + 2 within range; with argc 2 the words are empty.
    const Words words(argv + 2, argv + argc);
    if (command == "info") return InfoCommand(words);
    if (command == "pages") return PagesCommand(words);
    if (command == "show") return ShowCommand(words);
    if (command == "subs") return SubsCommand(words);
    if (command == "gen") return GenCommand(words);
    if (command == "html") return HtmlCommand(words);
    if (command == "serve") return ServeCommand(words);
    std::cerr << "teletext: unknown command '" << command << "'\n" << usage;
    return exitUsage;
}
