// The byte form of a sequence of host calls for the host-boundary fuzz
// target: each call is an operation byte followed by its operands, read
// little-endian. Bytes missing at the end of an input read as 0, so every
// input is a script. The seed generator writes scripts with ScriptWriter.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ttx::fuzz {

enum class HostCall : std::uint8_t {
    // window, size byte, interfaceVersion u16, hostDeviceId u32
    getInfo,
    // size byte, subModuleNumber u32, subModuleNumberCheck u32, copy byte,
    // name choice byte (0 null, 1 a buffer, other: the wire pointer u32)
    getSubInfo,
    // null byte (odd: null), teletextPid u32, language 4 bytes, page BCD,
    // magazine, teletextType
    setChannel,
    start,  // sub-module i32
    stop,
    enable,   // window, message u32, option i32
    getPage,  // page i32, subpage i32
    // length i16, then that many bytes (fewer at the input's end): one PES
    // for the data callback
    streamData,
    // accept byte (nonzero: accept MSG_FILTER_OPEN), filter handle u32
    hostAnswer,
    count,
};

// Which window a call names: null, the host's window, a second live window,
// a window already destroyed, or any handle (a u32 follows).
enum class WindowChoice : std::uint8_t { null, host, other, destroyed, raw, count };

class ScriptReader {
  public:
    explicit ScriptReader(std::span<const std::uint8_t> script) : bytes(script) {}

    bool AtEnd() const { return position == bytes.size(); }
    std::uint8_t Byte() { return position < bytes.size() ? bytes[position++] : 0; }
    std::uint16_t U16() {
        const std::uint8_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }
    std::uint32_t U32() {
        const std::uint16_t low = U16();
        return low | static_cast<std::uint32_t>(U16()) << 16;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // Up to `count` bytes from here on, fewer at the end.
    std::span<const std::uint8_t> Take(std::size_t count) {
        const std::span<const std::uint8_t> piece =
            bytes.subspan(position, std::min(count, bytes.size() - position));
        position += piece.size();
        return piece;
    }

  private:
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

class ScriptWriter {
  public:
    ScriptWriter& Call(HostCall call) { return Byte(static_cast<std::uint8_t>(call)); }
    ScriptWriter& Window(WindowChoice choice) { return Byte(static_cast<std::uint8_t>(choice)); }
    ScriptWriter& Byte(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    ScriptWriter& U16(std::uint16_t value) {
        return Byte(static_cast<std::uint8_t>(value)).Byte(static_cast<std::uint8_t>(value >> 8));
    }
    ScriptWriter& U32(std::uint32_t value) {
        return U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(value >> 16));
    }
    ScriptWriter& Bytes(std::span<const std::uint8_t> values) {
        bytes.insert(bytes.end(), values.begin(), values.end());
        return *this;
    }

    const std::vector<std::uint8_t>& Script() const { return bytes; }

  private:
    std::vector<std::uint8_t> bytes;
};

}  // namespace ttx::fuzz
