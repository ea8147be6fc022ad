// The ChannelInfo record that the host passes to Module_SetChannel: of its
// 303 bytes the module reads the teletext PID, the language code and the
// subtitle page fields of the channel's teletext descriptor (EN 300 468).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/module_records.h"

namespace ttx::test {

struct ChannelFields {
    std::uint32_t pid = 0;
    std::uint8_t teletextType = 2;  // 2: a subtitle page
    std::uint8_t pageBcd = 0x88;
    std::uint8_t magazine = 0;  // 0 stands for 8
    const char* language = "eng";
};

// Exactly as long as the module may read, every other byte patterned, so
// that a read past the record shows under AddressSanitizer.
inline std::vector<std::uint8_t> ChannelRecord(const ChannelFields& fields) {
    std::vector<std::uint8_t> record(channel_info::minimumSize, 0xA5);
    std::memcpy(&record[channel_info::teletextPid], &fields.pid, sizeof fields.pid);
    std::memset(&record[channel_info::language], 0, 4);
    std::memcpy(&record[channel_info::language], fields.language,
                std::min<std::size_t>(std::strlen(fields.language), 3));
    record[channel_info::subtitlePageBcd] = fields.pageBcd;
    record[channel_info::subtitleMagazine] = fields.magazine;
    record[channel_info::teletextType] = fields.teletextType;
    return record;
}

}  // namespace ttx::test
