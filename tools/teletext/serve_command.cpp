// teletext serve: plays a recording through the module at its own pace and
// serves the pages it stores to a browser while it plays, and after.
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "tools/teletext/commands.h"
#include "tools/teletext/http_server.h"
#include "tools/teletext/interrupt.h"
#include "tools/teletext/serve_channel.h"
#include "tools/teletext/serve_playback.h"
#include "tools/teletext/serve_routes.h"
#include "tools/teletext/serve_watcher.h"
#include "tools/teletext/session.h"

namespace ttx::tool {
namespace {

// Serves a recording's teletext pages over HTTP while it plays. The command line is parsed first,
// then the session opens the module and the listener takes its port, so a failure there ends the
// command before any serving thread starts. From then on playback feeds the module, the watcher
// copies changed pages from the module into one ServedChannel, and the server's handler answers
// requests from that channel. The command's own thread waits for the interrupt and then stops the
// others in order.
constexpr char defaultAddress[] = "127.0.0.1";
constexpr std::uint16_t defaultPort = 8088;
constexpr double fastestSpeed = 1000;

// At most this many connections at once, of which this many event streams:
// a viewer holds one stream and opens a few short requests.
constexpr HttpLimits limits{.connections = 32, .eventStreams = 8};

constexpr char usage[] =
    "usage: teletext serve REC.ts [--listen ADDR:PORT] [--speed N] [--loop]\n"
    "                             [--pid N] [--page N] [--language CODE] [--option N]\n"
    "Plays the recording through the module at the pace of its time stamps and\n"
    "serves its pages to a browser: the page viewer at /, the subtitles at\n"
    "/subtitles, the pages received at /pages, and their JSON under /api/. The\n"
    "pages stay served after the recording ends; Ctrl-C ends the server.\n"
    "--listen: the IPv4 address and port (default 127.0.0.1:8088; port 0 takes a\n"
    "free one). --speed plays N times faster; --loop plays again from the start.\n"
    "--page names the subtitle page (default: the stream's subtitle page, if any).\n"
    "At most 32 connections are open at once, 8 of them event streams.\n";

struct ListenAddress {
    std::string address = defaultAddress;
    std::uint16_t port = defaultPort;
};

bool ParseListen(const std::string& text, ListenAddress& listen) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const auto port = ParseNumber(text.substr(colon + 1), 0, 65535);
    if (!port) return false;
    listen.address = text.substr(0, colon);
    listen.port = static_cast<std::uint16_t>(*port);
    return true;
}

bool ParseSpeed(const std::string& text, double& speed) {
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older value would refuse a
    // good number.
    errno = 0;
    speed = std::strtod(text.c_str(), &end);
    // end must have reached the end of the text, so "2x" is refused. NaN fails the comparison with
    // 0 and infinity the one with fastestSpeed. speed is already overwritten when this gives
    // false.
    return !text.empty() && errno == 0 && *end == '\0' && speed > 0 && speed <= fastestSpeed;
}

}  // namespace

int ServeCommand(const Words& words) {
    OptionSpec accepted = PlayingOptions();
    accepted.withValue.insert({"--listen", "--speed"});
    accepted.flags.insert("--loop");
    Arguments arguments;
    if (const auto done = ParseCommandLine(words, accepted, usage, arguments)) return *done;
    if (arguments.positional.size() != 1) return Fail(exitUsage, "serve takes one recording");
    ListenAddress listen;
    if (const auto text = arguments.Value("--listen"); text && !ParseListen(*text, listen)) {
        return Fail(exitUsage, "--listen takes ADDRESS:PORT, as 127.0.0.1:8088");
    }
    PlayPace pace;
    pace.loop = arguments.Flag("--loop");
    if (const auto text = arguments.Value("--speed"); text && !ParseSpeed(*text, pace.speed)) {
        return Fail(exitUsage, "--speed takes a factor above 0, at most 1000");
    }

    // Before the module's threads start, so that they leave Ctrl-C to the wait below.
    CatchInterrupt();
    Session session;
    if (const int code = OpenSession(arguments, Subtitles::ifAnnounced, session);
        code != exitSuccess) {
        return code;
    }
    std::string error;
    auto listener = SocketListener::Open(listen.address, listen.port, error);
    if (!listener) {
        session.host->Stop();
        return Fail(exitBadInput, error);
    }
    if (listen.address.rfind("127.", 0) != 0) {
        std::cerr << "teletext: listening on " << listen.address
                  << ", not a loopback address: other machines can reach the server\n";
    }

    // The handler and the threads hold references to served and context, so these two are declared
    // first and destroyed last.
    ServedChannel served;
    ServeContext context{served, *session.pageTable, session.channel.subtitlePage};
    HttpServer server(
        std::move(listener),
        [&context](const HttpRequest& request) { return Route(request, context); }, limits);
    PageWatcher watcher(*session.host, served);
    PacedPlayback playback(arguments.positional[0], session.channel, *session.host, served, pace);
    server.Start();
    watcher.Start();
    playback.Start();
    // server.Port() rather than listen.port, as port 0 leaves the choice to the system. endl
    // flushes, so a script reading a pipe gets the address at once.
    std::cout << "http://" << listen.address << ":" << server.Port() << "/" << std::endl;
    std::cerr << "teletext: serving " << arguments.positional[0] << "; Ctrl-C ends\n";

    WaitForInterrupt();
    // Playback and the watcher both use the host and the channel, and their Stop joins the thread,
    // so they end before either is closed or stopped.
    playback.Stop();
    watcher.Stop();
    served.Close();
    server.Stop();
    session.host->Stop();
    std::cerr << "teletext: stopped\n";
    return exitSuccess;
}

}  // namespace ttx::tool
