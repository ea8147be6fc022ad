// Rounds of loading and freeing the module DLL, as a host that opens and
// closes a module over and over does, for measuring what each round leaves
// behind. The host window and the generated service stay for all rounds, so
// that a round leaves nothing of the host's own.
#pragma once

#include <string>

#include "tests/host/broadcast_streams.h"
#include "tests/host/host_application.h"
#include "tests/host/host_window.h"

namespace ttx::test {

enum class RoundKind {
    load,     // LoadLibraryA and FreeLibrary, no export called
    enable,   // the handshake and Module_Teletext_Parser_Enable in between
    channel,  // then a channel with the generated service, a page rendered, Module_Stop
};

class LoadRounds {
  public:
    // otherDll: the DLL for RoundKind::load; empty for the built module,
    // which the other kinds always load.
    explicit LoadRounds(std::string otherDll = {});
    LoadRounds(const LoadRounds&) = delete;
    LoadRounds& operator=(const LoadRounds&) = delete;

    // One round, on the thread that made this object (the window's). False
    // when the DLL did not load or the module did not do its part.
    bool Run(RoundKind kind);

  private:
    bool LoadOnly();
    bool Enable();
    bool Channel();
    std::string dllPath;
    HostApplication* current = nullptr;
    HostWindow window;
    Multiplex onAir;
};

}  // namespace ttx::test
