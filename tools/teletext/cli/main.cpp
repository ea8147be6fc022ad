// teletext: plays a transport-stream recording or live stream through the
// teletext module, acting as its host application, and shows what came out.
#include "tools/teletext/cli/command_line.h"
#include "tools/teletext/system/console.h"

int main(int argc, char** argv) {
    ttx::tool::PrepareConsole();
    return ttx::tool::RunCommandLine(argc, argv);
}
