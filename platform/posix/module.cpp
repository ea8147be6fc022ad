// POSIX stand-in for the module services.
#include "platform/module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/posix/stand_in_module.h"

namespace ttx::platform {
namespace {

std::mutex nameMutex;
// A Windows path, as the module sees on the real host.
std::string moduleFileName = "C:\\Host\\Modules\\TeletextParser.module";

}  // namespace

void SetStandInModuleFileName(const std::string& fileName) {
    std::lock_guard lock(nameMutex);
    moduleFileName = fileName;
}

std::size_t ModuleFileName(ModuleHandle, char* buffer, std::size_t size) {
    if (size == 0) return 0;
    std::lock_guard lock(nameMutex);
    const std::size_t length = std::min(moduleFileName.size(), size - 1);
    std::memcpy(buffer, moduleFileName.data(), length);
    buffer[length] = '\0';
    return length;
}

void DebugOutput(const char* text) { std::fputs(text, stderr); }

void* ProcessLifetimeAllocate(std::size_t bytes) { return std::malloc(bytes); }

void ProcessLifetimeRelease(void* block) { std::free(block); }

}  // namespace ttx::platform
