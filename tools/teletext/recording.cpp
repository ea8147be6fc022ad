// Surveying a recording and choosing its teletext channel.
#include "tools/teletext/recording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/module_records.h"

namespace ttx::tool {
namespace {

// The survey reads in blocks small enough to stay in the cache, and tests
// after each step of 1 MB whether PSI announced a teletext stream.
constexpr std::size_t surveyBlockSize = 64 << 10;
// Has to stay a multiple of surveyBlockSize: the survey tests for an exact multiple of the step,
// which 16 full blocks of 64 KB reach.
constexpr std::uint64_t surveyStep = 1 << 20;
// Without PSI, teletext PIDs show in their PES; this much is enough to find them.
constexpr std::uint64_t surveyLimit = 16u << 20;

// Lets unique_ptr close the file on every return path; it does not call the deleter for a null
// pointer, so a failed fopen is never closed.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool IsSubtitleType(std::uint8_t type) { return type == 2 || type == 5; }

// Packs the last two decimal digits into one byte and drops the hundreds: 888 gives 0x88 and 801
// gives 0x01.
std::uint8_t ToBcd(std::int32_t number) {
    return static_cast<std::uint8_t>((number / 10 % 10) << 4 | number % 10);
}

// "und" (undetermined, ISO 639-2) and codes that are not three letters
// name no language.
bool NamesLanguage(const std::string& code) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return code.size() == 3 && std::all_of(code.begin(), code.end(), letter) && code != "und" &&
           code != "UND";
}

// Tries the sources in order of authority: the user's option, the descriptor entry, then the
// national option seen most in the page headers of this PID. The entry may be null.
void ChooseLanguage(const Survey& survey, const ChannelOptions& options,
                    const ts::TeletextPage* entry, Channel& channel) {
    if (options.language) {
        channel.language = *options.language;
        channel.languageSource = "named by --language";
        return;
    }
    if (entry != nullptr && NamesLanguage(entry->language)) {
        channel.language = entry->language;
        channel.languageSource = "from the teletext descriptor";
        return;
    }
    const PidHeaders& headers = survey.headers.Of(channel.pid);
    const auto option = MostUsedNationalOption(headers);
    const auto language = option ? LanguageOfNationalOption(*option) : std::nullopt;
    if (!language) {
        // An entry's code such as "und" is still passed on here, although it names no language;
        // languageSource says why nothing better was found.
        channel.language = entry != nullptr ? entry->language : "";
        channel.languageSource = option ? "none: the page headers' national option has no language"
                                        : "none: the stream names none and no page header came";
        return;
    }
    // The total serves only the message: if option 1 came in 40 of 50 headers, it reports 40 of
    // 50.
    std::uint32_t total = 0;
    for (const auto count : headers.nationalOptions) total += count;
    channel.language = *language;
    channel.languageSource =
        "from the national option bits (C12 to C14 = " + std::to_string(*option) + ") of " +
        std::to_string(headers.nationalOptions[*option]) + " of " + std::to_string(total) +
        " page headers; the stream names none";
}

}  // namespace

// Feeds the file to the reader block by block until it ends or progress returns false; an early
// stop also counts as success. The blockSize must be above 0, since the end is recognised by a
// block that comes back short.
bool ReadRecording(const std::string& path, ts::TsReader& reader, std::size_t blockSize,
                   const std::function<bool(std::uint64_t)>& progress, std::string& error) {
    // Opening a folder succeeds on some systems and not on others.
    if (std::filesystem::is_directory(path)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::uint8_t> block(blockSize);
    std::uint64_t total = 0;
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
        if (got > 0) reader.Feed(block.data(), got);
        total += got;
        // Called after the last, short block too, so the caller sees the final byte count.
        if (progress && !progress(total)) break;
        if (got < block.size()) break;
    }
    // A short block means either the end of the file or a read error, and only ferror tells them
    // apart. On an error the reader is not finished.
    if (std::ferror(file.get())) {
        error = "cannot read " + path;
        return false;
    }
    reader.Finish();
    return true;
}

bool SurveyRecording(const std::string& path, bool whole, Survey& survey, std::string& error) {
    // Collects page headers while reading, for ChooseLanguage to fall back on when the stream
    // names no language.
    ts::TsReader reader([&](std::uint16_t pid, std::span<const std::uint8_t> pes) {
        survey.headers.Feed(pid, pes);
    });
    // A size that cannot be had is recorded as 0 and does not end the survey.
    std::error_code sizeUnknown;
    survey.fileBytes = std::filesystem::file_size(path, sizeUnknown);
    if (sizeUnknown) survey.fileBytes = 0;

    // Returns true while reading should go on, as ReadRecording expects of progress. Without
    // whole, it stops at the first full step where PSI has announced a teletext stream, or at
    // surveyLimit.
    const auto enough = [&](std::uint64_t bytes) {
        survey.bytes = bytes;
        if (whole || bytes % surveyStep != 0) return true;
        const auto streams = reader.TeletextStreams();
        const bool announced =
            std::any_of(streams.begin(), streams.end(), [](const auto& s) { return s.fromPsi; });
        return !announced && bytes < surveyLimit;
    };
    if (!ReadRecording(path, reader, surveyBlockSize, enough, error)) return false;
    // Taken only after ReadRecording has called Finish, so the results include whatever that call
    // completes.
    survey.stats = reader.Stats();
    survey.programs = reader.Programs();
    survey.streams = reader.TeletextStreams();
    if (survey.stats.packets == 0) {
        error = path + " is not an MPEG transport stream";
        return false;
    }
    return true;
}

bool ChooseChannel(const Survey& survey, const ChannelOptions& options, Channel& channel,
                   std::string& error) {
    // Without a PID option the first surveyed stream wins. A requested PID that the survey did not
    // find leaves this null, which is no error: the PID is used as given, with no descriptor
    // entries.
    const ts::TeletextStream* stream = nullptr;
    for (const auto& candidate : survey.streams) {
        if (!options.pid || candidate.pid == *options.pid) {
            stream = &candidate;
            break;
        }
    }
    if (stream == nullptr && !options.pid) {
        error = "no teletext stream found in the recording";
        return false;
    }
    channel.pid = options.pid ? *options.pid : stream->pid;

    // The descriptor entry: the subtitle page asked for; else, when
    // subtitles are wanted, the first subtitle entry, subtitles proper (type
    // 2) before those for the hard of hearing; else the first entry.
    const ts::TeletextPage* entry = nullptr;
    if (stream != nullptr) {
        const auto find = [&](auto&& match) -> const ts::TeletextPage* {
            for (const auto& page : stream->pages) {
                if (match(page)) return &page;
            }
            return nullptr;
        };
        if (options.subtitlePage) {
            entry =
                find([&](const auto& page) { return page.PageNumber() == *options.subtitlePage; });
        } else if (options.wantSubtitles) {
            entry = find([](const auto& page) { return page.teletextType == 2; });
            // No entry of type 2 was found, so in effect this picks the first of type 5.
            if (entry == nullptr) {
                entry = find([](const auto& page) { return IsSubtitleType(page.teletextType); });
            }
        } else if (!stream->pages.empty()) {
            entry = &stream->pages.front();
        }
    }
    // A page that the descriptor does not list takes the stream's language.
    const ts::TeletextPage* languageEntry = entry != nullptr ? entry
                                            : stream != nullptr && !stream->pages.empty()
                                                ? &stream->pages.front()
                                                : nullptr;
    ChooseLanguage(survey, options, languageEntry, channel);
    // The page asked for wins even if no entry lists it. Otherwise a subtitle entry supplies its
    // page, also when wantSubtitles is off and it merely came first.
    if (options.subtitlePage) {
        channel.subtitlePage = *options.subtitlePage;
    } else if (entry != nullptr && IsSubtitleType(entry->teletextType)) {
        channel.subtitlePage = entry->PageNumber();
    }
    if (options.wantSubtitles && channel.subtitlePage <= 0) {
        error = "the teletext stream announces no subtitle page: name one with --page";
        return false;
    }

    ChannelRecord& record = channel.record;
    // Clears the record first, so that fields not set below, such as the subtitle ones when there
    // is no page, stay 0.
    record.fill(0);
    const std::uint32_t pid = channel.pid;
    // The PID is widened to 32 bits because its field takes four bytes, written in the machine's
    // own byte order.
    std::memcpy(record.data() + channel_info::teletextPid, &pid, sizeof pid);
    // Copies at most three letters without a terminator; a shorter or empty language leaves the
    // rest of the field 0.
    std::memcpy(record.data() + channel_info::language, channel.language.data(),
                std::min<std::size_t>(channel.language.size(), 3));
    if (channel.subtitlePage > 0) {
        // The page number is split between two fields: 777 gives 0x77 and magazine 7, while 888
        // gives 0x88 and magazine 0, which is how teletext codes magazine 8.
        record[channel_info::subtitlePageBcd] = ToBcd(channel.subtitlePage);
        record[channel_info::subtitleMagazine] =
            static_cast<std::uint8_t>(channel.subtitlePage / 100 % 8);
        // Written as 2 whichever type the chosen entry had, so a page taken from a type 5 entry is
        // also passed on as type 2.
        record[channel_info::teletextType] = 2;
    }
    return true;
}

}  // namespace ttx::tool
