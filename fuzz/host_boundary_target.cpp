// The module's whole host boundary: a script of export calls and data
// records (host_call_script.h) against the module's single parser, with the
// fake host's windows. Each call's result and the records it writes are
// checked against the exports' contract. The module is stopped before the
// input ends, so that no work of one input runs on into the next.
#include <cstring>
#include <vector>

#include "charsets/char_table.h"
#include "fuzz/fake_host.h"
#include "fuzz/fuzz_targets.h"
#include "fuzz/host_call_script.h"
#include "host/module_context.h"
#include "host/module_exports.h"
#include "host/module_records.h"
#include "intake/stream_filter_client.h"

namespace ttx::fuzz {
namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("host_boundary", what); }

// SetChannel allocates exactly this many bytes, so a read past the minimum record leaves the
// allocation.
constexpr std::size_t channelInfoSize = channel_info::minimumSize;
// Fifteen characters and the terminating NUL fill the array, so the comparison in GetSubInfo
// covers the terminator too.
constexpr char displayName[16] = "Teletext parser";

// Lives as long as the process, so nameBuffer keeps one address and nameWire stays the pointer
// that stands for it in every input.
struct Session {
    FakeHost host;
    char nameBuffer[16] = {};
    platform::WirePointer nameWire = platform::ToWirePointer(nameBuffer);
};

// Takes one byte for the choice and four more only when the handle itself comes from the script,
// which may then be any 32-bit value.
platform::WindowHandle PickWindow(ScriptReader& script, const FakeHost& host) {
    switch (static_cast<WindowChoice>(script.Byte() % static_cast<int>(WindowChoice::count))) {
        case WindowChoice::null:
            return 0;
        case WindowChoice::host:
            return host.HostWindow();
        case WindowChoice::other:
            return host.OtherWindow();
        case WindowChoice::destroyed:
            return host.DestroyedWindow();
        default:
            return script.U32();
    }
}

void GetInfo(ScriptReader& script, FakeHost& host) {
    ModuleInfo info;
    // Gives every byte a known value, padding included, so that the memcmp calls below compare the
    // whole record.
    std::memset(&info, 0xA5, sizeof info);
    info.hostWindow = PickWindow(script, host);
    info.size = script.Byte();
    info.interfaceVersion = script.U16();
    info.hostDeviceId = script.U32();
    const ModuleInfo before = info;
    // Read before the call, because a refused GetInfo must leave both of the module's stored
    // values as they were, not just the caller's record.
    const platform::WindowHandle windowBefore = Values().hostWindow;
    const std::uint32_t deviceBefore = Values().hostDeviceId;

    const bool accepted = Module_GetInfo(&info);
    // Both limits are inclusive: size 36 with version 120 is accepted, size 35 or version 119 is
    // refused.
    if (accepted != (before.size >= 36 && before.interfaceVersion >= 120)) {
        Fail("GetInfo's result");
    }
    if (!accepted) {
        if (std::memcmp(&info, &before, sizeof info) != 0) Fail("refused GetInfo wrote");
        if (Values().hostWindow != windowBefore || Values().hostDeviceId != deviceBefore)
            Fail("refused GetInfo kept");
        return;
    }
    // Starts from the record as it was passed in, so a write to any field other than the four set
    // here shows up as a difference.
    ModuleInfo expected = before;
    expected.moduleKind = 105;
    expected.interfaceVersion = 133;
    expected.moduleCount = 1;
    expected.moduleVersion = 133;
    if (std::memcmp(&info, &expected, sizeof info) != 0) Fail("GetInfo's record");
    if (Values().hostWindow != before.hostWindow) Fail("GetInfo's host window");
    // A device id of 0 is stored as 256; any other id is stored unchanged.
    if (Values().hostDeviceId != (before.hostDeviceId == 0 ? 256 : before.hostDeviceId)) {
        Fail("GetInfo's device id");
    }
    // Takes the id from the module, after 0 has become 256, since that is the one its subtitle
    // records will carry.
    host.DeviceIdGiven(Values().hostDeviceId);
}

void GetSubInfo(ScriptReader& script, Session& session) {
    ModuleSubInfo info;
    std::memset(&info, 0x5A, sizeof info);
    info.size = script.Byte();
    info.subModuleNumber = script.U32();
    info.subModuleNumberCheck = script.U32();
    info.copyFromCheck = script.Byte();
    const std::uint8_t nameChoice = script.Byte();
    // A pointer the module does not know stands for a bad host pointer,
    // which the stand-in reads as null; wire pointers it knows are small.
    info.displayName = nameChoice == 0   ? 0
                       : nameChoice == 1 ? session.nameWire
                                         : script.U32() | 0x40000000;
    // The buffer outlives the call and may still hold the name from an earlier one, so it is
    // refilled to make a missing or unwanted write visible.
    std::memset(session.nameBuffer, 0x77, sizeof session.nameBuffer);
    const ModuleSubInfo before = info;

    const bool accepted = Module_GetSubInfo(&info);
    ModuleSubInfo expected = before;
    // The number is copied even when the call is then refused. With size 36, copyFromCheck 0,
    // subModuleNumber 5 and a check of 0, the check becomes 5 and the result is false. A record
    // shorter than 36 must come back untouched.
    if (before.size >= 36) {
        if (before.copyFromCheck != 0) {
            expected.subModuleNumber = before.subModuleNumberCheck;
        } else {
            expected.subModuleNumberCheck = before.subModuleNumber;
        }
    }
    const bool shouldAccept = before.size >= 36 && expected.subModuleNumberCheck == 0;
    if (accepted != shouldAccept) Fail("GetSubInfo's result");
    if (accepted) {
        expected.capabilities = 0x10060000;
        expected.enabled = 1;
        if (info.filterActive > 1) Fail("filterActive is not a bool");
        // The module cannot hold a registration the host does not know of.
        if (info.filterActive == 1 && !session.host.Registered())
            Fail("filterActive unknown to host");
        // The script cannot predict this value, so it is taken over from the result once the two
        // checks above have passed; otherwise the memcmp would reject a valid answer.
        expected.filterActive = info.filterActive;
    }
    if (std::memcmp(&info, &expected, sizeof info) != 0) Fail("GetSubInfo's record");
    // The name may be written only by an accepted call that was given the known pointer. In every
    // other case all 16 bytes must still hold the filler.
    const bool named = accepted && before.displayName == session.nameWire;
    for (std::size_t i = 0; i < sizeof displayName; ++i) {
        const char shouldHold = named ? displayName[i] : '\x77';
        if (session.nameBuffer[i] != shouldHold) Fail("GetSubInfo's display name");
    }
}

// Reads all its arguments even when the null bit is set, so the calls that follow in the script
// start at the same byte either way.
void SetChannel(ScriptReader& script) {
    const bool null = (script.Byte() & 1) != 0;
    const std::uint32_t pid = script.U32();
    std::vector<std::uint8_t> channel(channelInfoSize, 0xCC);
    std::memcpy(channel.data() + channel_info::teletextPid, &pid, sizeof pid);
    for (std::size_t i = 0; i < 4; ++i) channel[channel_info::language + i] = script.Byte();
    channel[channel_info::subtitlePageBcd] = script.Byte();
    channel[channel_info::subtitleMagazine] = script.Byte();
    channel[channel_info::teletextType] = script.Byte();

    if (!Module_SetChannel(null ? nullptr : channel.data())) Fail("SetChannel gave false");
    TeletextParser& parser = Parser();
    // A pid up to 16 closes the channel just as null does; 17 is the first that opens one. Closing
    // must set the subtitle page to -1, which differs from the 0 of an open channel without one.
    if (null || pid <= 16) {
        if (parser.SubtitlePage() != -1) Fail("closing SetChannel kept the subtitle page");
        if (parser.FillPercent() != 0 || parser.PageCapacity() != 0)
            Fail("closing SetChannel kept memory");
        return;
    }
    std::int32_t subtitlePage = 0;
    if (channel[channel_info::teletextType] == 2) {
        const std::uint8_t magazine = channel[channel_info::subtitleMagazine];
        const std::uint8_t bcd = channel[channel_info::subtitlePageBcd];
        // Magazine 0 counts as 8, so magazine 0 with 0x88 gives 888. The nibbles are not limited
        // to decimal digits: magazine 1 with 0x1F gives 100 + 10 + 15 = 125.
        subtitlePage = (magazine == 0 ? 8 : magazine) * 100 + (bcd >> 4) * 10 + (bcd & 0x0F);
    }
    if (parser.SubtitlePage() != subtitlePage) Fail("SetChannel's subtitle page");
}

void GetPage(ScriptReader& script) {
    const std::int32_t page = script.I32();
    const std::int32_t subpage = script.I32();
    // The filler shows whether a call that returns false has written to the caller's cells.
    std::vector<std::uint16_t> cells(1200, 0xEEEE);
    if (!Module_Teletext_Parser_GetPage(page, subpage, cells.data())) {
        for (const std::uint16_t cell : cells) {
            if (cell != 0xEEEE) Fail("GetPage gave false and wrote cells");
        }
        return;
    }
    // Only the low 16 bits of each number count: page 65636 stands for 100 and subpage 65536 for
    // 0, so finding either is no error. Subpage -1 becomes 65535 and must not be found.
    const auto number = static_cast<std::uint16_t>(page);
    if (number < 100 || number > 899 || static_cast<std::uint16_t>(subpage) > 85) {
        Fail("GetPage found a page that no header names");
    }
}

void StreamData(ScriptReader& script, FakeHost& host) {
    static const std::uint8_t none[1] = {};
    // The signed 16-bit reading makes half of all values negative, 0x8000 being -32768, so the
    // refusal of such lengths is exercised often.
    const auto length = static_cast<std::int16_t>(script.U16());
    const std::span<const std::uint8_t> bytes =
        script.Take(length > 0 ? static_cast<std::size_t>(length) : 0);
    // The host keeps the callback of the last request, so data can also reach the module after its
    // filter was closed. Before any request the module's own function is called directly.
    const StreamDataCallback callback = host.Callback() ? host.Callback() : &OnStreamData;
    // The host never says more bytes than it hands over; zero and negative
    // lengths come with a pointer that must not be read.
    if (length <= 0) {
        callback(0, length, none);
    } else if (!bytes.empty()) {
        // Passes the size of the bytes actually taken, not the length the script asked for, so the
        // module is never told of more than the pointer covers.
        callback(0, static_cast<std::int32_t>(bytes.size()), bytes.data());
    }
}

// Serves both as a scripted call and as the end of each input, so Module_Stop must give true also
// when nothing was started or it has already run.
void Stop() {
    if (!Module_Stop()) Fail("Stop gave false");
    TeletextParser& parser = Parser();
    if (parser.FilterOpen()) Fail("filter registered after Stop");
    if (parser.FillPercent() != 0 || parser.PageCapacity() != 0) Fail("memory kept after Stop");
}

// The modulo turns any byte into a call, and each call then reads its own arguments. Changing the
// order of HostCall or what a case reads changes the meaning of every stored input.
void Run(ScriptReader& script, Session& session) {
    switch (static_cast<HostCall>(script.Byte() % static_cast<int>(HostCall::count))) {
        case HostCall::getInfo:
            return GetInfo(script, session.host);
        case HostCall::getSubInfo:
            return GetSubInfo(script, session);
        case HostCall::setChannel:
            return SetChannel(script);
        case HostCall::start: {
            const std::int32_t subModule = script.I32();
            if (Module_Start(subModule) != (subModule == 0)) Fail("Start's result");
            return;
        }
        case HostCall::stop:
            return Stop();
        case HostCall::enable: {
            const platform::WindowHandle window = PickWindow(script, session.host);
            const std::uint32_t message = script.U32();
            const std::int32_t option = script.I32();
            // Comparing addresses is enough, because CharTableFor gives the same pointer each time
            // for an option, and the identity table for those outside 1 to 14.
            if (Module_Teletext_Parser_Enable(window, message, option) != CharTableFor(option)) {
                Fail("Enable's table");
            }
            return;
        }
        case HostCall::getPage:
            return GetPage(script);
        case HostCall::streamData:
            return StreamData(script, session.host);
        case HostCall::hostAnswer: {
            // Read in a statement of its own: as two arguments of one call, the byte and the
            // handle could be taken from the script in either order.
            const bool accept = script.Byte() != 0;
            session.host.SetAnswer(accept, script.U32());
            return;
        }
        default:
            return;
    }
}

// The state of a module just loaded, as far as the exports can bring it
// back: no channel, no notification window, no host window.
void Reset(Session& session) {
    Module_SetChannel(nullptr);
    Module_Teletext_Parser_Enable(0, 0, 0);
    ModuleInfo info{};
    info.size = sizeof info;
    // The lowest version that GetInfo accepts. A refused call would leave the previous input's
    // host window and device id in place.
    info.interfaceVersion = 120;
    Module_GetInfo(&info);
    session.host.Reset();
    // Must follow host.Reset, which empties the set of ids. Without it, a subtitle sent before the
    // script's first GetInfo would carry 256, an id the host does not know, and abort.
    session.host.DeviceIdGiven(Values().hostDeviceId);
}

}  // namespace

void HostBoundaryInput(const std::uint8_t* data, std::size_t size) {
    static Session session;
    Reset(session);
    ScriptReader script(std::span<const std::uint8_t>(data, size));
    while (!script.AtEnd()) Run(script, session);
    // Checks the stopped state for every input, even an empty one or one whose script never calls
    // Stop.
    Stop();
}

}  // namespace ttx::fuzz
