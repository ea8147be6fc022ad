// The module-wide context. It lives in static storage of its own so that the
// parser's destruction can be left out at process exit: then the loader lock
// is held and the worker thread is already gone, so nothing may wait, lock or
// free.
#include "host/module_context.h"

#include <new>

#include "platform/module.h"

namespace ttx {
namespace {

class ParserHolder {
  public:
    explicit ParserHolder(ModuleValues& values) { new (storage) TeletextParser(values); }
    ~ParserHolder() {
        if (!platform::ProcessIsExiting()) Get().~TeletextParser();
    }
    TeletextParser& Get() { return *std::launder(reinterpret_cast<TeletextParser*>(storage)); }

  private:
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

void OnStreamData(std::uint32_t, std::int32_t length, const std::uint8_t* data) {
    DeliverStreamData(values, length, data);
}

}  // namespace ttx
