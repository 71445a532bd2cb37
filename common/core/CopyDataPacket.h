#pragma once
// A WM_COPYDATA packet as its kind (the message's dwData) and its payload, built field by field for
// sending or read field by field from a received message, on the one bounded codec (PacketCodec.h):
// fixed-width little-endian numbers, UTF-16 strings with their 0 unit, window handles as 64-bit
// values, nothing between the fields. The receiver knows each kind's field order; nothing in the
// payload describes it.
//
// A received packet holds a copy of the bytes, taken while the message is handled, so it stays valid
// afterwards. A read that would pass the end fails, consumes nothing and marks the packet as failed, so
// a caller tells a short or malformed packet from a good one by Ok() after its reads.
//
// Platform-free: the Win32 side (a COPYDATASTRUCT in, the bounded send out) is common/wire.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/core/PacketCodec.h"

namespace pl {

class CopyDataPacket {
public:
    // An empty packet of that kind, for sending.
    explicit CopyDataPacket(uint64_t kind) : kind_(kind) {}
    // A received packet: a copy of size bytes at data (null or 0 gives an empty payload).
    CopyDataPacket(uint64_t kind, const void* data, size_t size) : kind_(kind), reader_(data, size) {}

    uint64_t Kind() const { return kind_; }

    // Building. A window handle is appended as a 64-bit value (AppendQword of its sign-extended value).
    void AppendString(const std::u16string& text) { writer_.AppendString(text); }
    void AppendString(const char16_t* text) { writer_.AppendString(text); }  // null: the empty string
    void AppendDword(uint32_t value) { writer_.AppendDword(value); }
    void AppendQword(uint64_t value) { writer_.AppendQword(value); }
    // The payload built so far.
    const std::vector<uint8_t>& Bytes() const { return writer_.Bytes(); }
    size_t Size() const { return writer_.Size(); }
    const PacketWriter& Writer() const { return writer_; }

    // Reading a received packet, in the order the fields were appended.
    bool ReadString(std::u16string& value, size_t maxUnits = 0) { return reader_.ReadString(value, maxUnits); }
    bool ReadDword(uint32_t& value) { return reader_.ReadDword(value); }
    bool ReadQword(uint64_t& value) { return reader_.ReadQword(value); }
    // False once any read failed.
    bool Ok() const { return reader_.Ok(); }
    bool AtEnd() const { return reader_.AtEnd(); }
    size_t ReadPosition() const { return reader_.Position(); }
    size_t ReceivedSize() const { return reader_.Bytes().size(); }
    const std::vector<uint8_t>& ReceivedBytes() const { return reader_.Bytes(); }

private:
    uint64_t kind_;
    PacketWriter writer_;
    PacketReader reader_;
};

}  // namespace pl
