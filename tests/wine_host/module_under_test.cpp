// The module under test on Windows: a LoadLibraryA of its own of the built
// DLL, or of a copy of it under another file name, with the exports resolved
// by name as the host resolves them.
#include "tests/host/module_under_test.h"

#include <windows.h>

#include <stdexcept>

#include "tests/wine_host/module_files.h"

namespace ttx::test {
namespace {

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
    const FARPROC address = GetProcAddress(module, name);
    // Through the generic function pointer type, which converts to any other.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    return address != nullptr;
}

ModuleApi ResolveExports(HMODULE module) {
    ModuleApi api{};
    const bool all =
        Resolve(module, exportNames[0], api.getInfo) &&
        Resolve(module, exportNames[1], api.getSubInfo) &&
        Resolve(module, exportNames[2], api.setChannel) &&
        Resolve(module, exportNames[3], api.start) && Resolve(module, exportNames[4], api.stop) &&
        Resolve(module, exportNames[5], api.enable) && Resolve(module, exportNames[6], api.getPage);
    if (!all) {
        FreeLibrary(module);
        throw std::runtime_error("the module lacks an export");
    }
    return api;
}

}  // namespace

ModuleUnderTest::ModuleUnderTest(const std::string& fileName)
    : path(fileName.empty() ? BuiltModulePath() : CopyOfModule(fileName)) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        throw std::runtime_error("cannot load " + path + ": error " +
                                 std::to_string(GetLastError()));
    }
    api = ResolveExports(module);
    handle = module;
    loaded = true;
}

ModuleUnderTest::~ModuleUnderTest() {
    Unload();
    if (path != BuiltModulePath()) RemoveModuleCopy(path);
}

void ModuleUnderTest::Unload() {
    if (!loaded) return;
    FreeLibrary(static_cast<HMODULE>(handle));
    loaded = false;
}

}  // namespace ttx::test
