// What a stream carries, and the choice of its teletext channel.
#include "tools/teletext/stream/survey.h"

#include <algorithm>
#include <cstring>

#include "host/module_records.h"

namespace ttx::tool {
namespace {

// Turns a reader's findings into a Survey, and a Survey with the user's options into the Channel
// to play. ChooseChannel settles the PID, then the descriptor entry, the language and the subtitle
// page, and last packs them into the record; later steps read what earlier ones wrote, so the
// order matters. The helpers hand on pointers into the survey, which has to outlive them. SurveyOf
// leaves the page headers empty, and without them neither the language vote nor the list of
// passed-over PIDs has anything to go on.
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

// Tries the option, then the descriptor, then the vote of the page headers. channel.pid has to be
// set before the call, since the vote is looked up by it; entry may be null.
void ChooseLanguage(const Survey& survey, const ChannelOptions& options,
                    const ts::TeletextPage* entry, Channel& channel) {
    if (options.language) {
        channel.language = *options.language;
        channel.languageSource = "named by --language";
        channel.languageNamed = true;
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
        // The descriptor's code is passed on even though it names no language, such as und, while
        // languageSource says none.
        channel.language = entry != nullptr ? entry->language : "";
        channel.languageSource = option ? "none: the page headers' national option has no language"
                                        : "none: the stream names none and no page header came";
        return;
    }
    // The total spans all eight options, so the message shows how clear the vote was: 40 headers
    // with option 1 and 10 with option 0 give deu from 40 of 50.
    std::uint32_t total = 0;
    for (const auto count : headers.nationalOptions) total += count;
    channel.language = *language;
    channel.languageFromHeaders = true;
    channel.languageSource =
        "from the national option bits (C12 to C14 = " + std::to_string(*option) + ") of " +
        std::to_string(headers.nationalOptions[*option]) + " of " + std::to_string(total) +
        " page headers; the stream names none";
}

// The descriptor entry: the subtitle page asked for; else, when subtitles
// are wanted, the first subtitle entry, subtitles proper (type 2) before
// those for the hard of hearing; else the first entry. Null when none fits.
const ts::TeletextPage* DescriptorEntry(const ts::TeletextStream& stream,
                                        const ChannelOptions& options) {
    const auto find = [&](auto&& match) -> const ts::TeletextPage* {
        for (const auto& page : stream.pages) {
            if (match(page)) return &page;
        }
        return nullptr;
    };
    // A page asked for but not listed gives null, not some other entry; ChooseChannel then takes
    // just the language from the stream's first entry.
    if (options.subtitlePage) {
        return find([&](const auto& page) { return page.PageNumber() == *options.subtitlePage; });
    }
    if (options.wantSubtitles) {
        const ts::TeletextPage* entry =
            find([](const auto& page) { return page.teletextType == 2; });
        if (entry != nullptr) return entry;
        return find([](const auto& page) { return IsSubtitleType(page.teletextType); });
    }
    return stream.pages.empty() ? nullptr : &stream.pages.front();
}

// The ChannelInfo record of the channel chosen, as Module_SetChannel takes it.
void FillChannelRecord(Channel& channel) {
    ChannelRecord& record = channel.record;
    // Cleared first, because a language shorter than three letters fills only part of its field,
    // and without a subtitle page the three fields at the end are not written.
    record.fill(0);
    const std::uint32_t pid = channel.pid;
    std::memcpy(record.data() + channel_info::teletextPid, &pid, sizeof pid);
    std::memcpy(record.data() + channel_info::language, channel.language.data(),
                std::min<std::size_t>(channel.language.size(), 3));
    if (channel.subtitlePage > 0) {
        // Page 888 is stored as 0x88 with magazine 0, as 888 / 100 % 8 is 0; page 150 as 0x50 with
        // magazine 1.
        record[channel_info::subtitlePageBcd] = ToBcd(channel.subtitlePage);
        record[channel_info::subtitleMagazine] =
            static_cast<std::uint8_t>(channel.subtitlePage / 100 % 8);
        record[channel_info::teletextType] = 2;
    }
}

// A PID's counts, all zero for one the reader never saw.
const ts::PidStats& CountsOf(const Survey& survey, std::uint16_t pid) {
    static const ts::PidStats unseen;
    const auto counts = survey.stats.pids.find(pid);
    return counts == survey.stats.pids.end() ? unseen : counts->second;
}

// The stream to play when no PID is named: a PMT's word outweighs any count
// of PES, and a PID seen once is a damaged one. Null when none qualifies.
const ts::TeletextStream* DefaultStream(const Survey& survey, std::string& why) {
    const ts::TeletextStream* best = nullptr;
    std::size_t announced = 0;
    for (const auto& stream : survey.streams) {
        if (!stream.fromPsi) continue;
        // The first announced stream wins; the loop runs on only to count the others for the
        // message.
        if (best == nullptr) best = &stream;
        ++announced;
    }
    if (best != nullptr) {
        why = announced == 1
                  ? "announced in the PMT"
                  : "the first of the " + std::to_string(announced) + " PIDs the PMT announces";
        return best;
    }
    std::size_t found = 0;
    for (const auto& stream : survey.streams) {
        if (CountsOf(survey, stream.pid).packets == 1) continue;
        ++found;
        // The strict comparison keeps the earlier stream on a tie: PES counts of 12, 30 and 30
        // pick the second.
        if (best == nullptr ||
            CountsOf(survey, stream.pid).pesCount > CountsOf(survey, best->pid).pesCount)
            best = &stream;
    }
    if (best != nullptr) {
        const std::string pes = std::to_string(CountsOf(survey, best->pid).pesCount) + " PES";
        why = found == 1 ? "found from its PES, " + pes
                         : "the most teletext PES of the " + std::to_string(found) +
                               " PIDs found from their PES, " + pes;
    }
    return best;
}

// The PIDs other than `chosen` with page headers, not seen in a single packet.
std::vector<std::uint16_t> PassedOver(const Survey& survey, std::uint16_t chosen) {
    std::vector<std::uint16_t> pids;
    for (const auto& [pid, headers] : survey.headers.Pids()) {
        // A PID can have an entry without any page, when its PES held no decimal page header, so
        // the empty map is ruled out here.
        if (pid != chosen && !headers.pages.empty() && CountsOf(survey, pid).packets != 1) {
            pids.push_back(pid);
        }
    }
    return pids;
}

}  // namespace

bool IsSubtitleType(std::uint8_t teletextType) { return teletextType == 2 || teletextType == 5; }

std::string StreamErrorsText(const ts::TsStats& stats) {
    return std::to_string(stats.crcErrors) + " CRC, " + std::to_string(stats.continuityErrors) +
           " continuity, " + std::to_string(stats.transportErrors) + " transport, " +
           std::to_string(stats.syncLosses) + " sync losses, " +
           std::to_string(stats.skippedBytes) + " bytes skipped";
}

Survey SurveyOf(const ts::TsReader& reader, std::uint64_t bytes) {
    Survey survey;
    survey.bytes = bytes;
    survey.stats = reader.Stats();
    survey.programs = reader.Programs();
    survey.streams = reader.TeletextStreams();
    return survey;
}

// Waits for the map of each program listed, as a later one could still announce a stream that
// changes the choice. It stays false where the maps announce no teletext, so a caller cannot wait
// on it alone.
bool PsiComplete(const ts::TsReader& reader) {
    const auto& programs = reader.Programs();
    if (programs.empty()) return false;
    for (const auto& [number, program] : programs) {
        if (!program.map) return false;
    }
    const auto streams = reader.TeletextStreams();
    return std::any_of(streams.begin(), streams.end(), [](const auto& s) { return s.fromPsi; });
}

bool ChooseChannel(const Survey& survey, const ChannelOptions& options, Channel& channel,
                   std::string& error) {
    const ts::TeletextStream* stream = nullptr;
    // A named PID is kept even when the survey has no such stream: stream stays null, there is no
    // descriptor entry, and the language comes from the option or the page headers.
    if (options.pid) {
        const auto named = std::find_if(survey.streams.begin(), survey.streams.end(),
                                        [&](const auto& s) { return s.pid == *options.pid; });
        if (named != survey.streams.end()) stream = &*named;
        channel.pid = *options.pid;
    } else {
        stream = DefaultStream(survey, channel.pidSource);
        if (stream == nullptr) {
            error = "no teletext stream found in the recording";
            return false;
        }
        channel.pid = stream->pid;
        channel.passedOver = PassedOver(survey, channel.pid);
    }

    const ts::TeletextPage* entry = stream != nullptr ? DescriptorEntry(*stream, options) : nullptr;
    // A page that the descriptor does not list takes the stream's language.
    const ts::TeletextPage* languageEntry = entry != nullptr ? entry
                                            : stream != nullptr && !stream->pages.empty()
                                                ? &stream->pages.front()
                                                : nullptr;
    ChooseLanguage(survey, options, languageEntry, channel);
    // The option wins over the entry, whose page counts only when its type marks subtitles; an
    // entry of another type serves for the language alone.
    if (options.subtitlePage) {
        channel.subtitlePage = *options.subtitlePage;
    } else if (entry != nullptr && IsSubtitleType(entry->teletextType)) {
        channel.subtitlePage = entry->PageNumber();
    }
    // PageNumber() can be negative, hence <= 0. On this failure the PID and language are already
    // written to channel, but the record is not.
    if (options.wantSubtitles && channel.subtitlePage <= 0) {
        error = "the teletext stream announces no subtitle page: name one with --page";
        return false;
    }
    FillChannelRecord(channel);
    return true;
}

}  // namespace ttx::tool
