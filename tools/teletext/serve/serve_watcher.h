// The thread that copies what the module announced into the served
// channel: the pages whose count grew, and the subtitle texts, ten times a
// second, the rate at which a viewer redraws.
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
