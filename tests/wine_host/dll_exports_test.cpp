// The DLL's exports as GetProcAddress finds them: each of the seven names and
// its ordinal, 1 to 7 in order, give the same function, and no other ordinal
// gives one.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/host/contract_fixture.h"
#include "tests/host/module_api.h"
#include "tests/wine_host/module_files.h"

namespace ttx::test {
namespace {

TEST(DllExportsTest, NamesAndOrdinalsGiveTheSameFunctions) {
    const Watchdog watchdog(CurrentTestName(), testTimeLimit);
    HMODULE module = LoadLibraryA(BuiltModulePath().c_str());
    ASSERT_NE(module, nullptr);
    WORD ordinal = 1;
    for (const char* name : exportNames) {
        SCOPED_TRACE(name);
        const FARPROC byName = GetProcAddress(module, name);
        EXPECT_NE(byName, nullptr);
        EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)), byName);
        ++ordinal;
    }
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)), nullptr);
    FreeLibrary(module);
}

}  // namespace
}  // namespace ttx::test
