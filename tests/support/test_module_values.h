// Module-wide values of a test's own, for a test that builds its own stream
// filter client or parser: the data callback in their filter requests feeds
// the active client of these values, as the module's callback feeds the
// module's. They start as a freshly loaded module's do and go with the test,
// so no test resets them by hand. One set at a time per process.
#pragma once

#include <cstdint>

#include "intake/module_values.h"

namespace ttx::test {

class TestModuleValues : public ModuleValues {
  public:
    TestModuleValues();
    ~TestModuleValues();
    TestModuleValues(const TestModuleValues&) = delete;
    TestModuleValues& operator=(const TestModuleValues&) = delete;

  private:
    static void OnStreamData(std::uint32_t ignored, std::int32_t length, const std::uint8_t* data);
};

}  // namespace ttx::test
