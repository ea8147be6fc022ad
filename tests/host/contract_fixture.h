// The fixture of the contract tests: a watchdog, then a host session with
// its own load of the module.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "tests/host/host_session.h"
#include "tests/support/watchdog.h"

namespace ttx::test {

inline constexpr std::chrono::seconds testTimeLimit{60};

inline std::string CurrentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info == nullptr ? "test" : std::string(info->test_suite_name()) + "." + info->name();
}

class ContractTest : public ::testing::Test {
  protected:
    // First in, last out: armed before anything can hang, the session's
    // stop included.
    Watchdog watchdog{CurrentTestName(), testTimeLimit};
    HostSession session;
};

}  // namespace ttx::test
