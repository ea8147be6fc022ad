// What `teletext serve` plays: the survey of its input, the teletext
// services found there, and the one playing, with its copy of the pages, its
// module and its threads. Another service is played by ending the one
// playing and starting the next from the recording's start, in the same
// server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/playback/session.h"
#include "tools/teletext/serve/serve_channel.h"
#include "tools/teletext/serve/serve_playback.h"
#include "tools/teletext/serve/serve_routes.h"
#include "tools/teletext/serve/serve_services.h"
#include "tools/teletext/serve/serve_watcher.h"

namespace ttx::tool {

// One service as it plays, kept whole while a request uses it: a switch
// that ends it leaves its pages, letters and module to the requests that
// still read them.
struct PlayedService {
    PlayedService(const ServiceInfo& service, std::int32_t subtitlePage)
        : info(service), channel(subtitlePage) {}

    ServiceInfo info;
    ServedChannel channel;
    Session session;
    std::optional<PageDrawing> drawing;
    std::optional<ServeContext> context;  // the channel, drawing and subtitles above
};

struct StationState {
    bool waiting = true;  // the input's teletext has not been found yet
    std::vector<ServiceInfo> services;
    std::optional<std::uint16_t> playing;
};

class ServeStation {
  public:
    // letters: the page letters of a session opened on a channel.
    using Letters = std::function<CharacterChoice(const Session&)>;

    ServeStation(const PlayOptions& given, PlayPace pace, Letters letters);
    ~ServeStation();
    ServeStation(const ServeStation&) = delete;
    ServeStation& operator=(const ServeStation&) = delete;

    // Once, on one thread: surveys the input (a live one for as long as its
    // teletext takes to come, or until the stop request) and plays the
    // service that --pid and --page name, else DefaultServicePid's. The
    // exit code, after a failure said why.
    int Begin();

    // Any thread. The service playing; null while the stream is awaited.
    std::shared_ptr<PlayedService> Playing();
    StationState State();
    // Any thread: plays the service on pid instead, from the recording's
    // start. 0 once it plays, else the HTTP status that says why not (why):
    // 404 for a PID with no service, 409 while the stream is awaited or for
    // an input that can be read only once, 500 when the module failed.
    int Switch(std::uint16_t pid, std::string& why);
    // Any thread, after the stop request: ends the playback for good.
    void Stop();

  private:
    int Play(const ChannelOptions& options, const ServiceInfo& service);  // mutex held
    void EndPlaying();                                                    // mutex held
    ChannelOptions OptionsFor(const ServiceInfo& service) const;

    const PlayOptions& given;
    const PlayPace pace;
    const Letters letters;
    // Held through a switch, so that requests wait for the service that
    // comes rather than see none.
    std::mutex mutex;
    Survey survey;  // set once by Begin; the playbacks read it
    bool surveyed = false;
    bool stopped = false;
    std::vector<ServiceInfo> services;
    std::shared_ptr<PlayedService> playing;
    std::unique_ptr<PageWatcher> watcher;
    std::unique_ptr<PacedPlayback> playback;
};

}  // namespace ttx::tool
