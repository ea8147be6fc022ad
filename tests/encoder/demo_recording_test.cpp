// The demo recording is the same bytes on every run and a well-formed stream
// of whole packets; its content is read back in the reader's tests.
#include "tools/encoder/demo_recording.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/encoder/ts_muxer.h"

namespace ttx::encoder {
namespace {

std::string Demo(unsigned seconds) {
    std::ostringstream out;
    WriteDemoRecording(out, {.seconds = seconds});
    return out.str();
}

TEST(DemoRecording, SameBytesOnEveryRun) {
    const std::string first = Demo(5);
    EXPECT_EQ(first, Demo(5));
    EXPECT_NE(first, Demo(4));
}

TEST(DemoRecording, WholePacketsOnly) {
    const std::string ts = Demo(3);
    ASSERT_FALSE(ts.empty());
    ASSERT_EQ(ts.size() % tsPacketSize, 0U);
    for (std::size_t at = 0; at < ts.size(); at += tsPacketSize) {
        ASSERT_EQ(ts[at], 0x47) << "packet " << at / tsPacketSize;
    }
}

TEST(DemoRecording, LengthIsTakenAsOneToSixtySeconds) {
    EXPECT_EQ(Demo(0), Demo(1));
    EXPECT_EQ(Demo(61).size(), Demo(60).size());
}

}  // namespace
}  // namespace ttx::encoder
