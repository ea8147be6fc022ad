// What `teletext info --format json` writes: the walk of a survey as one
// JSON object, for scripts.
#pragma once

#include <ostream>

#include "tools/teletext/stream/info_report.h"
#include "tools/teletext/text/json_writer.h"

namespace ttx::tool {

// Writes a survey as JSON by answering the calls of WalkInfo through the InfoWriter interface. It
// keeps no data of its own between calls beyond the writer and the stream, so one object serves
// one walk.
class InfoJson final : public InfoWriter {
  public:
    // Both members write to out, which is held by reference and must outlive this object.
    explicit InfoJson(std::ostream& out) : stream(out), json(out) {}

    void Recording(const std::string& name, std::uint64_t bytes, std::uint64_t packets) override;
    void Duration(const InfoDuration& duration) override;
    void Programs(std::size_t count) override;
    void Program(const InfoProgram& program) override;
    void EndPrograms() override;
    void Streams(std::size_t count) override;
    void Stream(const ts::TeletextStream& stream, const ts::PidStats& counts) override;
    void Entry(const ts::TeletextPage& page) override;
    void EndStream() override;
    void EndStreams() override;
    void Errors(const ts::TsStats& stats) override;
    void End() override;

  private:
    std::ostream& stream;
    JsonWriter json;
};

}  // namespace ttx::tool
