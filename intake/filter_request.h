// The record that asks the host for the PES packets of one PID: 60 bytes,
// little-endian, read by the host at the address sent with MSG_FILTER_OPEN.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wire_pointer.h"

namespace ttx {

struct FilterRequest {
    std::uint16_t deviceId;              // low 16 bits of hostDeviceId
    std::uint16_t zero;                  // 0
    std::uint16_t pid;                   // the PID with bit 15 set
    char moduleName[30];                 // the module's file name as strncpy copies it with 30
    std::uint8_t unused36[4];            // never written by the module
    platform::WirePointer dataCallback;  // address of OnStreamData
    std::uint32_t filterHandle;          // 0 in the request; the host may store its handle here
    std::uint32_t five;                  // 5
    std::uint8_t allOnes;                // 0xFF
    std::uint8_t streamId;               // 0xBD, private_stream_1 (ISO/IEC 13818-1)
    std::uint8_t zero54;                 // 0
    std::uint8_t three;                  // 3
    std::uint8_t one;                    // 1
    std::uint8_t unused57[3];            // never written by the module
};

static_assert(sizeof(FilterRequest) == 60);
static_assert(offsetof(FilterRequest, deviceId) == 0);
static_assert(offsetof(FilterRequest, zero) == 2);
static_assert(offsetof(FilterRequest, pid) == 4);
static_assert(offsetof(FilterRequest, moduleName) == 6);
static_assert(offsetof(FilterRequest, unused36) == 36);
static_assert(offsetof(FilterRequest, dataCallback) == 40);
static_assert(offsetof(FilterRequest, filterHandle) == 44);
static_assert(offsetof(FilterRequest, five) == 48);
static_assert(offsetof(FilterRequest, allOnes) == 52);
static_assert(offsetof(FilterRequest, streamId) == 53);
static_assert(offsetof(FilterRequest, zero54) == 54);
static_assert(offsetof(FilterRequest, three) == 55);
static_assert(offsetof(FilterRequest, one) == 56);
static_assert(offsetof(FilterRequest, unused57) == 57);

// Copies the file name after the last backslash of fullPath into moduleName
// as strncpy does with a count of 30: NUL-filled when shorter, cut without a
// NUL when 30 characters or longer.
void CopyModuleName(const char* fullPath, char (&moduleName)[30]);

}  // namespace ttx
