// Paths of the module DLL on Windows.
#include "tests/wine_host/module_files.h"

#include <windows.h>

#include <stdexcept>

namespace ttx::test {

std::string BuiltModulePath() {
    // The build names the DLL by its Unix path on Wine's drive Z:.
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(TELETEXT_MODULE_PATH, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return TELETEXT_MODULE_PATH;
    return {full, length};
}

std::string CopyOfModule(const std::string& fileName) {
    char temp[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof temp, temp);
    const std::string folder =
        std::string(temp, length) + "teletext-host-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string copy = folder + "\\" + fileName;
    if (!CopyFileA(BuiltModulePath().c_str(), copy.c_str(), FALSE)) {
        throw std::runtime_error("cannot copy the module to " + copy);
    }
    return copy;
}

void RemoveModuleCopy(const std::string& path) {
    DeleteFileA(path.c_str());
    RemoveDirectoryA(path.substr(0, path.find_last_of('\\')).c_str());
}

}  // namespace ttx::test
