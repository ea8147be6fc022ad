// The test's own module-wide values and their data callback.
#include "tests/support/test_module_values.h"

#include <atomic>
#include <cstdlib>

#include "intake/stream_filter_client.h"

namespace ttx::test {
namespace {

std::atomic<TestModuleValues*> current{nullptr};

}  // namespace

TestModuleValues::TestModuleValues() : ModuleValues(&TestModuleValues::OnStreamData) {
    // Two sets at once would leave one of them without its callback.
    if (current.exchange(this) != nullptr) std::abort();
}

TestModuleValues::~TestModuleValues() { current = nullptr; }

void TestModuleValues::OnStreamData(std::uint32_t, std::int32_t length, const std::uint8_t* data) {
    if (TestModuleValues* values = current.load()) DeliverStreamData(*values, length, data);
}

}  // namespace ttx::test
