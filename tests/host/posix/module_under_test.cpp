// The module under test natively: the exports linked into the program. The
// file name goes to the POSIX stand-in, which reports it as the module's, in
// the folder where a host keeps its modules.
#include "tests/host/module_under_test.h"

#include "host/module_exports.h"
#include "platform/posix/stand_in_module.h"

namespace ttx::test {
namespace {

constexpr char moduleFolder[] = "C:\\Host\\Modules\\";
constexpr char builtName[] = "TeletextParser.module";

}  // namespace

ModuleUnderTest::ModuleUnderTest(const std::string& fileName)
    : api{&Module_GetInfo,
          &Module_GetSubInfo,
          &Module_SetChannel,
          &Module_Start,
          &Module_Stop,
          &Module_Teletext_Parser_Enable,
          &Module_Teletext_Parser_GetPage},
      path(moduleFolder + (fileName.empty() ? std::string(builtName) : fileName)),
      loaded(true) {
    platform::SetStandInModuleFileName(path);
}

ModuleUnderTest::~ModuleUnderTest() {
    platform::SetStandInModuleFileName(std::string(moduleFolder) + builtName);
}

void ModuleUnderTest::Unload() { loaded = false; }

}  // namespace ttx::test
