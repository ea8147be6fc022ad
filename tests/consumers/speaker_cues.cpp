// Writes the cue that page 888 of the speakers recording shows (see
// speakers_recording.cpp) through the tool's subtitle writers, in every
// format: FOLDER/writers.srt, .vtt, .ass, .ttml and .json. The consumers
// check these beside the files of `teletext subs`: the writers' colour and
// place markup, whatever the reading of the stream gives them.
// Usage: speaker_cues FOLDER
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/teletext/subtitles/subtitle_cues.h"

int main(int argc, char** argv) {
    using namespace ttx::tool;
    if (argc != 2) {
        std::cerr << "usage: speaker_cues FOLDER\n";
        return 2;
    }
    // Boxed, double height, on rows 20 and 22, from 1 s to the erasing
    // header at 4 s.
    const auto line = [](int row, const char* text, Colour colour) {
        return CueLine{.row = row,
                       .doubleHeight = true,
                       .runs = {{.text = text, .foreground = colour, .boxed = true}}};
    };
    const std::vector<Cue> cues = {
        {.startMs = 1000,
         .endMs = 4000,
         .pts = 990000,
         .lines = {line(20, "Where were you last night?", Colour::yellow),
                   line(22, "Out with the others.", Colour::cyan)}}};
    const CueSource source = {.page = 888, .pid = 0x0200, .language = "eng"};
    const std::pair<CueFormat, const char*> formats[] = {{CueFormat::srt, "srt"},
                                                         {CueFormat::vtt, "vtt"},
                                                         {CueFormat::ass, "ass"},
                                                         {CueFormat::ttml, "ttml"},
                                                         {CueFormat::json, "json"}};
    for (const auto& [format, extension] : formats) {
        const std::string path = std::string(argv[1]) + "/writers." + extension;
        std::ofstream out(path, std::ios::binary);
        WriteCues(out, cues, format, source);
        out.close();
        if (!out) {
            std::cerr << "speaker_cues: cannot write " << path << '\n';
            return 1;
        }
    }
    std::ofstream plain(std::string(argv[1]) + "/writers-plain.vtt", std::ios::binary);
    WriteCues(plain, cues, CueFormat::vtt, source, {.plain = true});
    plain.close();
    return plain ? 0 : 1;
}
