// The Windows host: loads TeletextParser.module from the tool's own folder
// and resolves its seven exports, as the host application does.
#include <windows.h>

#include "tools/teletext/hosting/module_host.h"

namespace ttx::tool {
namespace {

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

class LoadedModuleHost : public ModuleHost {
  public:
    explicit LoadedModuleHost(WindowPlace place) : ModuleHost(place) {}
    ~LoadedModuleHost() override {
        Stop();
        if (module != nullptr) FreeLibrary(module);
    }

    bool Load(std::string& error) {
        char path[MAX_PATH];
        const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
        std::string modulePath(path, length);
        modulePath =
            modulePath.substr(0, modulePath.find_last_of("\\/") + 1) + "TeletextParser.module";
        module = LoadLibraryA(modulePath.c_str());
        if (module == nullptr) {
            error = "cannot load " + modulePath;
            return false;
        }
        ModuleExports found;
        if (!Resolve(module, "Module_GetInfo", found.getInfo) ||
            !Resolve(module, "Module_GetSubInfo", found.getSubInfo) ||
            !Resolve(module, "Module_SetChannel", found.setChannel) ||
            !Resolve(module, "Module_Start", found.start) ||
            !Resolve(module, "Module_Stop", found.stop) ||
            !Resolve(module, "Module_Teletext_Parser_Enable", found.enable) ||
            !Resolve(module, "Module_Teletext_Parser_GetPage", found.getPage)) {
            error = modulePath + " lacks an export of the module interface";
            return false;
        }
        return Handshake(found, error);
    }

    // The DLL's exports and messages tell nothing of its ring: the
    // playback reckons its losses from the notifications that arrived.
    std::optional<std::int32_t> RefusedCount() override { return std::nullopt; }

  private:
    HMODULE module = nullptr;
};

}  // namespace

std::unique_ptr<ModuleHost> ModuleHost::Create(WindowPlace place, std::string& error) {
    auto host = std::make_unique<LoadedModuleHost>(place);
    if (!host->Load(error)) return nullptr;
    return host;
}

}  // namespace ttx::tool
