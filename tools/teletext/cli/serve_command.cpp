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
#include "tools/teletext/serve/http/http_server.h"
#include "tools/teletext/serve/serve_channel.h"
#include "tools/teletext/serve/serve_playback.h"
#include "tools/teletext/serve/serve_routes.h"
#include "tools/teletext/serve/serve_watcher.h"
#include "tools/teletext/stream/subtitle_page_finder.h"
#include "tools/teletext/system/interrupt.h"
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

// The subtitle page as `subs` picks it: the one named, else the best that
// the descriptors list or the headers flag, with its PID unless one is
// named; a stream without one is served without subtitles.
ChannelOptions ServedChannelOptions(const PlayOptions& given, const Survey& survey) {
    ChannelOptions options = ChannelOptionsOf(given, false);
    if (options.subtitlePage) {
        options.wantSubtitles = true;
        return options;
    }
    const FoundSubtitlePages found = FindSubtitlePages(survey, options.pid);
    if (found.pages.empty()) return options;
    options.wantSubtitles = true;
    options.subtitlePage = found.pages[0].page;
    if (!options.pid) options.pid = found.pages[0].pid;
    return options;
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

int RunServe(const ServeOptions& options) {
    ListenAddress listen;
    ParseListen(options.listen, listen);
    const PlayPace pace{options.speed, options.loop};
    Survey survey;
    if (const int code = SurveySession(options.play, survey); code != exitSuccess) return code;
    // After the survey, whose input takes the stop signals for itself, so
    // that this wait is the one that gets them.
    CatchInterrupt();
    const ChannelOptions channelOptions = ServedChannelOptions(options.play, survey);
    ServedChannel served(channelOptions.subtitlePage.value_or(0));
    Session session;
    AwaitSubtitles(session, served);
    if (const int code =
            OpenChannel(options.play, survey, channelOptions, WindowPlace::ownThread, session);
        code != exitSuccess) {
        return code;
    }
    auto listener = Listen(listen);
    if (!listener) {
        session.host->Stop();
        return exitBadInput;
    }
    // The subtitles' letters come as the pages' do.
    const CharacterChoice letters = PageLetters(options.play, session);
    PageDrawing drawing(letters);
    ServeContext context{
        served, drawing, {served.SubtitlePage(), session.channel.pid, session.channel.language}};
    HttpServer server(
        std::move(listener),
        [&context](const HttpRequest& request) { return Route(request, context); }, limits,
        ServerNames(options, listen));
    PageWatcher watcher(*session.host, served);
    PacedPlayback playback(options.play, survey, session, served, pace, letters);
    server.Start();
    watcher.Start();
    playback.Start();
    std::cout << "http://" << listen.address << ":" << server.Port() << "/" << std::endl;
    Note("serving " + options.play.input.input + "; Ctrl-C ends");
    WaitForEnd(options.play.input.durationSeconds);
    // The stop request has ended the input's reading; the pacing's wait
    // ends here.
    playback.Stop();
    watcher.Stop();
    served.Close();
    server.Stop();
    session.host->Stop();
    Note("stopped");
    return exitSuccess;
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
