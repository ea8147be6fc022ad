// The module-wide context and the turn of the parser's channel changes. It
// lives in static storage of its own so that the parser's destruction can be
// left out at process exit: then the loader lock is held and the worker
// thread is already gone, so nothing may wait, lock or free.
#include "host/module_context.h"

#include <new>

#include "platform/module.h"
#include "platform/serving_lock.h"

namespace ttx {
namespace {

// Before a thread sleeps waiting for the turn: the change that holds it may
// be waiting for a worker that waits for this thread.
void StopWorkerIfSendHandledHere(void* parser) {
    static_cast<TeletextParser*>(parser)->StopIfSendHandledHere();
}

class ParserHolder {
  public:
    explicit ParserHolder(ModuleValues& values) { new (storage) TeletextParser(values); }
    ~ParserHolder() {
        if (platform::ProcessIsExiting()) return;
        // The destruction stops the worker: in turn with the channel changes
        // of other threads, so that none of them still uses the worker. A
        // host that unloads from inside a change of its own has it stopped
        // at once.
        const bool takeTurn = !TurnHeldHere();
        if (takeTurn) EnterTurn();
        Get().~TeletextParser();
        if (takeTurn) LeaveTurn();
    }
    TeletextParser& Get() { return *std::launder(reinterpret_cast<TeletextParser*>(storage)); }
    void EnterTurn() { turn.Enter(&StopWorkerIfSendHandledHere, &Get()); }
    void LeaveTurn() { turn.Leave(); }
    bool TurnHeldHere() const { return turn.HeldByCallingThread(); }

  private:
    // Made before the parser and destroyed after it.
    platform::ServingLock turn;
    alignas(TeletextParser) unsigned char storage[sizeof(TeletextParser)];
};

// Set before any code of the module runs, whatever the order in which the
// loader runs the constructors and the entry point: process attach may
// write moduleHandle at once.
constinit ModuleValues values{&OnStreamData};
// Built after the values and destroyed before them: the parser reads them to
// its end.
ParserHolder parser{values};

}  // namespace

ModuleValues& Values() { return values; }

TeletextParser& Parser() { return parser.Get(); }

void EnterChannelTurn() { parser.EnterTurn(); }

void LeaveChannelTurn() { parser.LeaveTurn(); }

bool ChannelTurnHeldHere() { return parser.TurnHeldHere(); }

void OnStreamData(std::uint32_t, std::int32_t length, const std::uint8_t* data) noexcept {
    DeliverStreamData(values, length, data);
}

}  // namespace ttx
