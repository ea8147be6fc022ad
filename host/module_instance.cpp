// The module-wide parser. It lives in static storage of its own so that its
// destruction can be left out at process exit: then the loader lock is held
// and the worker thread is already gone, so nothing may wait, lock or free.
#include "host/module_instance.h"

#include <new>

#include "platform/module.h"

namespace ttx {
namespace {

class ParserHolder {
  public:
    ParserHolder() { new (storage) TeletextParser(); }
    ~ParserHolder() {
        if (!platform::ProcessIsExiting()) Get().~TeletextParser();
    }
    TeletextParser& Get() { return *std::launder(reinterpret_cast<TeletextParser*>(storage)); }

  private:
    alignas(TeletextParser) unsigned char storage[sizeof(TeletextParser)];
};

ParserHolder holder;

}  // namespace

TeletextParser& Parser() { return holder.Get(); }

}  // namespace ttx
