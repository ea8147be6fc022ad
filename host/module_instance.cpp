// The module-wide parser. It lives in static storage of its own so that its
// destruction can be left out at process exit: then the loader lock is held
// and the worker thread is already gone, so nothing may wait, lock or free.
#include "host/module_instance.h"

#include <new>

#include "platform/module.h"

namespace ttx {
namespace {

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
        const bool takeTurn = !turn.HeldByCallingThread();
        if (takeTurn) turn.Enter(&StopWorkerIfSendHandledHere, &Get());
        Get().~TeletextParser();
        if (takeTurn) turn.Leave();
    }
    TeletextParser& Get() { return *std::launder(reinterpret_cast<TeletextParser*>(storage)); }
    platform::ServingLock& Turn() { return turn; }

  private:
    // Made before the parser and destroyed after it.
    platform::ServingLock turn;
    alignas(TeletextParser) unsigned char storage[sizeof(TeletextParser)];
};

ParserHolder holder;

}  // namespace

TeletextParser& Parser() { return holder.Get(); }

platform::ServingLock& ChannelTurn() { return holder.Turn(); }

}  // namespace ttx
