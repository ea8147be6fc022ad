// Playing the services of the served input one at a time. The module plays
// one channel, and a recording is read again from its start for the next
// (TakeInput); an input that can be read once keeps the service it began
// with.
#include "tools/teletext/serve/serve_station.h"

#include <algorithm>

#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/playback/held_input.h"
#include "tools/teletext/stream/subtitle_page_finder.h"

namespace ttx::tool {
namespace {

// The subtitle page as `subs` picks it: the one named, else the best that
// the descriptors list or the headers flag, with its PID unless one is
// named; a stream without one is served without subtitles.
ChannelOptions NamedChannelOptions(const PlayOptions& given, const Survey& survey) {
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

}  // namespace

ServeStation::ServeStation(const PlayOptions& playOptions, PlayPace playPace, Letters pageLetters)
    : given(playOptions), pace(playPace), letters(std::move(pageLetters)) {
    // Until the stream comes: no page, and event streams that wait for the
    // service to start.
    playing = std::make_shared<PlayedService>(ServiceInfo{}, 0);
    playing->drawing.emplace(CharacterChoice{});
    playing->context.emplace(ServeContext{playing->channel, *playing->drawing, {}});
}

ServeStation::~ServeStation() { Stop(); }

int ServeStation::Begin() {
    Survey found;
    if (const int code = SurveySession(given, found); code != exitSuccess) return code;
    std::lock_guard lock(mutex);
    if (stopped) return exitSuccess;
    EndPlaying();
    survey = std::move(found);
    surveyed = true;
    services = FindServices(survey);
    ChannelOptions options;
    if (given.pid || given.page || !DefaultServicePid(services)) {
        options = NamedChannelOptions(given, survey);
    } else {
        const auto pid = *DefaultServicePid(services);
        options = OptionsFor(*std::find_if(services.begin(), services.end(),
                                           [pid](const ServiceInfo& s) { return s.pid == pid; }));
    }
    // A PID named that the survey did not list still plays, as --pid asks.
    ServiceInfo service;
    if (options.pid) service.pid = *options.pid;
    for (const ServiceInfo& listed : services) {
        if (options.pid && listed.pid == *options.pid) service = listed;
    }
    return Play(options, service);
}

ChannelOptions ServeStation::OptionsFor(const ServiceInfo& service) const {
    ChannelOptions options = ChannelOptionsOf(given, false);
    options.pid = service.pid;
    options.subtitlePage = std::nullopt;
    if (service.subtitlePage > 0) {
        options.wantSubtitles = true;
        options.subtitlePage = service.subtitlePage;
    }
    return options;
}

std::shared_ptr<PlayedService> ServeStation::Playing() {
    std::lock_guard lock(mutex);
    return playing;
}

StationState ServeStation::State() {
    std::lock_guard lock(mutex);
    StationState state;
    state.waiting = !surveyed;
    state.services = services;
    if (playing && surveyed) state.playing = playing->session.channel.pid;
    return state;
}

int ServeStation::Switch(std::uint16_t pid, std::string& why) {
    std::lock_guard lock(mutex);
    if (!surveyed || stopped) {
        why = stopped ? "the server is stopping" : "waiting for the stream";
        return 409;
    }
    const auto found = std::find_if(services.begin(), services.end(),
                                    [pid](const ServiceInfo& s) { return s.pid == pid; });
    if (found == services.end()) {
        why = "no teletext service on that PID";
        return 404;
    }
    if (playing && playing->session.channel.pid == pid) return 0;
    // Read once: what a switch would read again is gone.
    if (survey.held->input->FileSize() == 0 || given.input.follow) {
        why = given.input.input + " can be read only once: it plays the service it began with";
        return 409;
    }
    EndPlaying();
    if (Play(OptionsFor(*found), *found) != exitSuccess) {
        why = "the module could not play that PID";
        return 500;
    }
    Note("switched to PID " + std::to_string(pid));
    return 0;
}

void ServeStation::Stop() {
    std::lock_guard lock(mutex);
    stopped = true;
    EndPlaying();
}

int ServeStation::Play(const ChannelOptions& options, const ServiceInfo& service) {
    auto played = std::make_shared<PlayedService>(service, options.subtitlePage.value_or(0));
    AwaitSubtitles(played->session, played->channel);
    if (const int code =
            OpenChannel(given, survey, options, WindowPlace::ownThread, played->session);
        code != exitSuccess) {
        return code;
    }
    const CharacterChoice choice = letters(played->session);
    played->drawing.emplace(choice);
    const Channel& channel = played->session.channel;
    played->context.emplace(
        ServeContext{played->channel,
                     *played->drawing,
                     {played->channel.SubtitlePage(), channel.pid, channel.language}});
    watcher = std::make_unique<PageWatcher>(*played->session.host, played->channel);
    playback = std::make_unique<PacedPlayback>(given, survey, played->session, played->channel,
                                               pace, choice);
    watcher->Start();
    playback->Start();
    playing = std::move(played);
    return exitSuccess;
}

void ServeStation::EndPlaying() {
    // The playback first: its data thread feeds the module the watcher reads.
    if (playback) playback->Stop();
    if (watcher) watcher->Stop();
    playback.reset();
    watcher.reset();
    if (!playing) return;
    // Its event streams end, and the viewers ask the service that comes.
    playing->channel.Close();
    if (playing->session.host) playing->session.host->Stop();
    playing.reset();
}

}  // namespace ttx::tool
