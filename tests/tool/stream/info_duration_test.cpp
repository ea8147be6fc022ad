// The duration `info` reports: the PCR as a timeline, whose corrupt values
// and splices add no time, and the teletext PTS where the PCR is noise.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/encoder/ts_muxer.h"
#include "tools/teletext/stream/info_report.h"

namespace ttx::tool {
namespace {

constexpr std::uint16_t pcrPid = 0x0100;
constexpr std::uint16_t teletextPid = 0x0200;
constexpr std::uint64_t base = 900000;  // 90 kHz: 10 s in

// Keeps what the walk says of the duration.
class DurationWriter : public InfoWriter {
  public:
    void Recording(const std::string&, std::uint64_t, std::uint64_t) override {}
    void Duration(const InfoDuration& given) override { duration = given; }
    void Programs(std::size_t) override {}
    void Program(const InfoProgram&) override {}
    void Streams(std::size_t) override {}
    void Stream(const ts::TeletextStream&, const ts::PidStats&) override {}
    void Entry(const ts::TeletextPage&) override {}
    void EndStream() override {}
    void Errors(const ts::TsStats&) override {}
    InfoDuration duration;
};

// A survey of a stream whose PCR PID carries pcrs (90 kHz bases), with a
// teletext PID whose PTS run for teletextTicks.
InfoDuration DurationOfStream(const std::vector<std::uint64_t>& pcrs, std::uint64_t teletextTicks) {
    encoder::TsMuxer mux;
    for (const std::uint64_t pcr : pcrs) mux.WritePcr(pcrPid, pcr * 300);
    ts::TsReader reader;
    reader.Feed(mux.Bytes());
    reader.Finish();
    Survey survey = SurveyOf(reader, mux.Bytes().size());
    ts::TeletextStream stream;
    stream.pid = teletextPid;
    survey.streams.push_back(stream);
    ts::PtsTimeline& pts = survey.stats.pids[teletextPid].pts;
    pts.Add(base);
    pts.Add(base + teletextTicks);
    DurationWriter writer;
    WalkInfo("test.ts", survey, writer);
    return writer.duration;
}

// PCR every 40 ms from base for count steps, each value moved by shift.
std::vector<std::uint64_t> Steady(int count, std::uint64_t shift = 0) {
    std::vector<std::uint64_t> pcrs;
    for (int i = 0; i <= count; ++i) pcrs.push_back(base + shift + 3600u * std::uint64_t(i));
    return pcrs;
}

TEST(InfoDuration, PcrJumpsAddNoTime) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> pcrs;
        InfoDuration::Clock clock;
        double seconds;
        std::uint64_t jumps;
    };
    std::vector<std::uint64_t> corrupt = Steady(50);
    corrupt[20] = base + 3000 * 90000;  // a bit error, far ahead: two jumps
    corrupt[30] += 20 * 90000;          // and one ahead by less than a PTS jump
    std::vector<std::uint64_t> spliced = Steady(25);
    for (const std::uint64_t pcr : Steady(25, 3600 * 90000)) spliced.push_back(pcr);
    std::vector<std::uint64_t> noise;
    for (int i = 0; i < 12; ++i) noise.push_back((std::uint64_t(i) * 0x9E3779B9u) % ts::ptsWrap);
    const std::vector<Case> cases = {
        {"a steady clock", Steady(50), InfoDuration::Clock::pcr, 2.0, 0},
        {"corrupt values in place of two PCR", corrupt, InfoDuration::Clock::pcr, 2.0, 4},
        {"a splice an hour ahead", spliced, InfoDuration::Clock::pcr, 2.04, 1},
        {"one PCR", {base}, InfoDuration::Clock::pcr, 0.0, 0},
        {"noise: the teletext PTS instead", noise, InfoDuration::Clock::ptsTimeline, 3.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InfoDuration duration = DurationOfStream(c.pcrs, 3 * 90000);
        EXPECT_EQ(duration.clock, c.clock);
        EXPECT_NEAR(duration.seconds, c.seconds, 1e-9);
        EXPECT_EQ(duration.jumps, c.jumps);
    }
}

}  // namespace
}  // namespace ttx::tool
