// Filling the module name of the filter request.
#include "intake/filter_request.h"

#include <cstring>

namespace ttx {

void CopyModuleName(const char* fullPath, char (&moduleName)[30]) {
    const char* lastBackslash = std::strrchr(fullPath, '\\');
    const char* fileName = lastBackslash == nullptr ? fullPath : lastBackslash + 1;
    std::strncpy(moduleName, fileName, sizeof moduleName);
}

}  // namespace ttx
