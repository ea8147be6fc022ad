// Settings of the POSIX stand-in that have no Win32 counterpart: tests use
// them to play the parts that the Windows loader plays.
#pragma once

#include <string>

namespace ttx::platform {

// The full file name that ModuleFileName reports for every module handle.
void SetStandInModuleFileName(const std::string& fileName);

}  // namespace ttx::platform
