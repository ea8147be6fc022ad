// The thread that copies what the module announced into the served
// channel: the pages whose count grew, ten times a second, the rate at which
// a viewer redraws. The subtitle page is fetched at each of its arrivals
// instead (AwaitSubtitles), as the screen changes with every one.
#pragma once

#include <stop_token>
#include <thread>

#include "tools/teletext/hosting/module_host.h"
#include "tools/teletext/serve/serve_channel.h"

namespace ttx::tool {

class PageWatcher {
  public:
    PageWatcher(ModuleHost& host, ServedChannel& served);
    ~PageWatcher();

    void Start();
    // Any thread but the watcher: ends it and returns once it has ended.
    void Stop();

  private:
    void Run(const std::stop_token& stop);

    ModuleHost& host;
    ServedChannel& served;
    std::jthread thread;
};

}  // namespace ttx::tool
