// The module-wide parser and the turn of its channel changes. The parser
// lives in static storage of its own so that its destruction can be left out
// at process exit: then the loader lock is held and the worker thread is
// already gone, so nothing may wait, lock or free.
#include "host/module_instance.h"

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
    ParserHolder() { new (storage) TeletextParser(); }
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

ParserHolder holder;

}  // namespace

TeletextParser& Parser() { return holder.Get(); }

void EnterChannelTurn() { holder.EnterTurn(); }

void LeaveChannelTurn() { holder.LeaveTurn(); }

bool ChannelTurnHeldHere() { return holder.TurnHeldHere(); }

}  // namespace ttx
