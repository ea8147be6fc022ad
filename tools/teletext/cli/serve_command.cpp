// teletext serve: plays a recording through the module at its own pace and
// serves the pages it stores to a browser while it plays, and after.
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "tools/teletext/cli/commands.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/input/udp_address.h"
#include "tools/teletext/serve/http/http_server.h"
#include "tools/teletext/serve/serve_station.h"
#include "tools/teletext/serve/serve_station_routes.h"
#include "tools/teletext/system/interrupt.h"
#include "tools/teletext/system/stop_signal.h"
#include "tools/teletext/system/stop_wait.h"

namespace ttx::tool {
namespace {

constexpr char defaultAddress[] = "127.0.0.1";
constexpr std::uint16_t defaultPort = 8088;
constexpr double fastestSpeed = 1000;

constexpr HttpLimits limits{};

constexpr char summary[] = "the pages live in a browser";

// The help after the options, with the server's bounds.
std::string Footer() {
    const auto number = [](std::size_t value) { return std::to_string(value); };
    return "Plays the stream through the module at the pace of its time stamps and serves\n"
           "its pages to a browser: the page viewer at /, the subtitles at /subtitles, the\n"
           "pages received at /pages, and their JSON under /api/. The pages stay served\n"
           "after the recording ends; Ctrl-C ends the server. At most " +
           number(limits.connections) + " connections are\nopen at once, " +
           number(limits.perAddress) +
           " from one address other than a loopback one (a new one closes\nthe one that has "
           "waited longest for a request), and " +
           number(limits.eventStreams) + " event streams. A request\nhead must come whole within " +
           number(limits.headMs / 1000) + " s of the accept; a connection is kept " +
           number(limits.idleMs / 1000) +
           " s for\nthe next request; an event stream whose client does not take an event "
           "within\n" +
           number(limits.eventSendMs / 1000) +
           " s is dropped. A request whose Host is not localhost, a loopback address, the\n"
           "listening address or a name given with --allow-host is refused (421).\n"
           "--duration ends the server.";
}

struct ListenAddress {
    std::string address = defaultAddress;
    std::uint16_t port = defaultPort;
};

// The port in decimal digits only: 0x50 or +80 would be read as some other
// port than the one the user meant to give.
bool ParseListen(const std::string& text, ListenAddress& listen) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const auto port = ParseNumber(digits, 0, 65535);
    if (!port) return false;
    listen.address = text.substr(0, colon);
    listen.port = static_cast<std::uint16_t>(*port);
    return true;
}

// The server's socket, said to be reachable from other machines when it
// is. Null after it said why not.
std::unique_ptr<SocketListener> Listen(const ListenAddress& listen) {
    std::string error;
    auto listener = SocketListener::Open(listen.address, listen.port, error);
    if (!listener) {
        Fail(exitBadInput, error);
        return nullptr;
    }
    if (listen.address.rfind("127.", 0) != 0) {
        Warn("listening on " + listen.address +
             ", not a loopback address: other machines can reach the server");
    }
    return listener;
}

struct ServeOptions {
    PlayOptions play;
    std::string listen = std::string(defaultAddress) + ":" + std::to_string(defaultPort);
    std::vector<std::string> allowedHosts;
    double speed = 1;
    bool loop = false;
};

// The names the server answers to beyond the loopback ones.
HostNames ServerNames(const ServeOptions& options, const ListenAddress& listen) {
    HostNames hosts{options.allowedHosts};
    hosts.names.push_back(listen.address);
    return hosts;
}

// The main thread: blocks until Ctrl-C, a termination request or the end of
// --duration, which ends the server too, not only the input's reading: once
// the time is up, a termination request ends the wait as one from outside
// would, through the same handling. Ctrl-C first stops the timer unused.
void WaitForEnd(double durationSeconds) {
    std::jthread timer;
    if (durationSeconds > 0) {
        const auto due = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(durationSeconds));
        timer = std::jthread([due](const std::stop_token& stop) {
            if (WaitUntil(stop, due)) std::raise(SIGTERM);
        });
    }
    WaitForInterrupt();
}

// An input whose teletext may be long in coming: the server listens first,
// and says it waits for the stream until it comes.
bool StartsLive(const InputOptions& input) {
    return IsUdpUrl(input.input) || input.input == "-" || input.follow;
}

int RunServe(const ServeOptions& options) {
    ListenAddress listen;
    ParseListen(options.listen, listen);
    const bool live = StartsLive(options.play.input);
    ServeStation station(
        options.play, PlayPace{options.speed, options.loop},
        [&options](const Session& session) { return PageLetters(options.play, session); });
    // A recording is surveyed before the server listens, so that one that
    // cannot be played fails before an address is given.
    if (!live) {
        if (const int code = station.Begin(); code != exitSuccess) return code;
    }
    // The wait below takes the stop signals, which the input's reading
    // looks at too; installed after the input's own handling.
    CatchStopSignals();
    CatchInterrupt();
    auto listener = Listen(listen);
    if (!listener) return exitBadInput;
    HttpServer server(
        std::move(listener),
        [&station](const HttpRequest& request) { return StationRoute(request, station); }, limits,
        ServerNames(options, listen));
    server.Start();
    std::cout << "http://" << listen.address << ":" << server.Port() << "/" << std::endl;
    Note("serving " + options.play.input.input + "; Ctrl-C ends");
    // A live input's survey waits for its teletext; one that fails ends the
    // server as a termination request would.
    int code = exitSuccess;
    std::jthread starter;
    if (live) {
        starter = std::jthread([&station, &code] {
            code = station.Begin();
            if (code != exitSuccess) std::raise(SIGTERM);
        });
    }
    WaitForEnd(options.play.input.durationSeconds);
    // The stop request has ended the input's reading and the survey; the
    // pacing's wait ends here.
    if (starter.joinable()) starter.join();
    station.Stop();
    server.Stop();
    Note("stopped");
    return code;
}

}  // namespace

Command AddServeCommand(CLI::App& tool) {
    auto options = std::make_shared<ServeOptions>();
    CLI::App* command = AddSubcommand(tool, "serve", summary, Footer());
    AddInputArgument(*command, options->play, DurationClock::served);
    command
        ->add_option("--listen", options->listen,
                     "the IPv4 address and port to serve on (default 127.0.0.1:8088; port 0: "
                     "any free one)")
        ->type_name("ADDR:PORT")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                ListenAddress listen;
                if (ParseListen(text, listen)) return {};
                return "takes ADDRESS:PORT with a decimal port up to 65535, as 127.0.0.1:8088, "
                       "not '" +
                       text + "'";
            },
            ""));
    command
        ->add_option("--allow-host", options->allowedHosts,
                     "a further name the server answers to (repeatable); requests for other "
                     "names are refused")
        ->type_name("NAME")
        ->allow_extra_args(false);
    command->add_option("--speed", options->speed, "play N times faster (default 1)")
        ->type_name("N")
        ->check(DecimalNumber(0.01, fastestSpeed, "a speed"));
    command->add_flag("--loop", options->loop, "play again from the start at the end");
    AddChannelOptions(*command, options->play);
    return {command, [options] { return RunServe(*options); }};
}

}  // namespace ttx::tool
