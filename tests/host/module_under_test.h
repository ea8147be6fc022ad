// The module as the host has it. On Windows each ModuleUnderTest is a load of
// its own of the DLL (LoadLibraryA) with a fresh parser, unloaded by the
// destructor (FreeLibrary); another file name loads a copy of the built DLL
// under that name. Natively the exports are linked into the program, one
// parser serves the whole process, and the file name is the one that the
// POSIX stand-in reports for the module.
#pragma once

#include <string>

#include "tests/host/module_api.h"

namespace ttx::test {

class ModuleUnderTest {
  public:
    // fileName: the module's file name without its folder; empty for the
    // name it is built with.
    explicit ModuleUnderTest(const std::string& fileName = {});
    ~ModuleUnderTest();
    ModuleUnderTest(const ModuleUnderTest&) = delete;
    ModuleUnderTest& operator=(const ModuleUnderTest&) = delete;

    const ModuleApi& Api() const { return api; }
    // The module's full file name, as the loader reports it to the module.
    const std::string& Path() const { return path; }

    // Unloads the module now (Windows: FreeLibrary; natively nothing). The
    // exports must not be called afterwards.
    void Unload();
    bool Loaded() const { return loaded; }

  private:
    ModuleApi api{};
    std::string path;
    [[maybe_unused]] void* handle = nullptr;  // the module handle on Windows
    bool loaded = false;
};

}  // namespace ttx::test
