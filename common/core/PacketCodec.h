#pragma once
// The one encoding of every WM_COPYDATA payload the system exchanges: fields follow each other with no
// padding or tags; 32-bit and 64-bit values are little-endian; strings are UTF-16LE code units followed
// by one 0 unit. The same bytes are produced by 32-bit and 64-bit builds, so either can read the other.
//
// Reads are bounded by the received size: a read that would pass the end fails, leaves the position
// where it was, and marks the reader as failed, so a caller can tell a short packet from a good one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pl {

class PacketWriter {
public:
    void AppendDword(uint32_t value);
    void AppendQword(uint64_t value);
    // A window handle or in-process pointer: widened to 64 bits (sign-extended, as Windows does
    // when a 32-bit handle travels to a 64-bit process).
    void AppendHandle(intptr_t value) { AppendQword(static_cast<uint64_t>(static_cast<int64_t>(value))); }
    // The text and its terminating 0 unit: 2n+2 bytes. Embedded 0 units end the text early, since a
    // reader could not tell them from the terminator.
    void AppendString(const std::u16string& text);
    void AppendString(const char16_t* text);  // null appends the empty string
    void AppendBytes(const void* data, size_t size);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

class PacketReader {
public:
    PacketReader() = default;
    PacketReader(const void* data, size_t size);  // copies the bytes; null or 0 gives an empty packet
    explicit PacketReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    bool ReadDword(uint32_t& value);
    bool ReadQword(uint64_t& value);
    bool ReadHandle(intptr_t& value);  // keeps the low bits in a 32-bit build
    // Reads up to the next 0 unit; fails when none lies inside the packet (nothing is consumed then).
    // maxUnits bounds the accepted length (0 = no bound beyond the packet size).
    bool ReadString(std::u16string& value, size_t maxUnits = 0);

    // Convenience readers for code that checks Ok() once at the end.
    uint32_t Dword();
    uint64_t Qword();
    std::u16string String(size_t maxUnits = 0);

    bool Ok() const { return !failed_; }
    bool AtEnd() const { return position_ == bytes_.size(); }
    size_t Position() const { return position_; }
    size_t Remaining() const { return bytes_.size() - position_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    bool Fail() { failed_ = true; return false; }

    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace pl
