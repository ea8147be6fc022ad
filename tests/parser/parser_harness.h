// A TeletextParser wired to a recording host, for the tests of what the parser
// itself adds to the decoding steps: its channel lifecycle, the page-arrival
// notifications it posts and the subtitle texts it sends.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "parser/teletext_parser.h"
#include "teletext/subtitle_text.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_module_values.h"
#include "tests/teletext/decoder_fixture.h"

namespace ttx::test {

inline constexpr std::uint32_t notifyCode = 0x8001;

class ParserHarness {
  public:
    // notify: whether a notification window is set, so that pages are stored.
    explicit ParserHarness(bool notify = true);
    ~ParserHarness();

    // Sets the parser up for a channel, as Module_SetChannel does.
    void SetChannel(std::int32_t subtitlePage, const char* language = "eng");

    // Hands one record to the decoder, as the worker does.
    void Feed(const std::vector<std::uint8_t>& record);
    // One PES packet that carries the packets as data units.
    void FeedPackets(const std::vector<encoder::TeletextPacket>& packets,
                     std::optional<std::uint64_t> pts = std::nullopt,
                     std::uint8_t dataUnitId = encoder::nonSubtitleData);
    // Completes the page open in a magazine with a header of the hex page FF,
    // which opens no page of its own.
    void Complete(int magazine, std::optional<std::uint64_t> pts = std::nullopt);

    // Every notification posted so far, in order.
    std::vector<PageNotice> Notifications();
    // Every subtitle record the host received, in order.
    std::vector<SubtitleText> Subtitles();
    std::optional<Cells> Render(std::int32_t page, std::int32_t subpage);

    TestModuleValues values;
    TeletextParser parser{values};

  private:
    // Calling thread only: what the host has taken so far.
    std::vector<PageNotice> notifications;
    std::vector<SubtitleText> subtitles;
    RecordingHost host{{.notifyMessage = notifyCode}};
};

}  // namespace ttx::test
