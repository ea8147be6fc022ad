// The built module DLL and copies of it under other file names, in a folder
// of the test program's own.
#pragma once

#include <string>

namespace ttx::test {

// The built DLL's full Windows path, with backslashes, as GetModuleFileNameA
// will report it to the module.
std::string BuiltModulePath();

// Copies the built DLL to fileName in the program's folder for copies and
// gives the copy's full path; throws when it cannot.
std::string CopyOfModule(const std::string& fileName);

// Deletes a copy, and the folder once it is empty; a copy still loaded stays.
void RemoveModuleCopy(const std::string& path);

}  // namespace ttx::test
