// WM_COPYDATA packets come from any process of the desktop: the reader must stay inside the received
// bytes whatever they hold and whatever the receiver reads in turn.
//
// The input is a read plan and a packet: the first byte gives the plan's length (up to 31 steps), the
// following bytes are the steps, the rest is the packet. Each step reads one field of a kind chosen by
// its low three bits (a string's bound on its length by the high bits). After every read the reader is
// checked against what the bytes say: a read that succeeds returns exactly the bytes it consumed and
// moves past them; a read that fails consumes nothing, leaves its output untouched, was bound to fail,
// and marks the reader as failed for good.
#include "common/core/PacketCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

uint64_t LittleEndian(const uint8_t* bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

// The string at the position as the bytes spell it: false when no 0 unit ends it inside the packet or
// it is longer than maxUnits (0: no bound).
bool ExpectedString(const std::vector<uint8_t>& packet, size_t position, size_t maxUnits, std::u16string& text) {
    for (size_t at = position; at + 1 < packet.size(); at += 2) {
        const char16_t unit = static_cast<char16_t>(packet[at] | (packet[at + 1] << 8));
        if (unit == 0) return maxUnits == 0 || text.size() <= maxUnits;
        if (maxUnits != 0 && text.size() >= maxUnits) return false;
        text += unit;
    }
    return false;
}

// The bytes a successful read consumed, as the writer encodes the value read: they must be the same.
void CheckConsumed(const std::vector<uint8_t>& packet, size_t before, const pl::PacketWriter& again) {
    Check(before + again.Size() <= packet.size());
    for (size_t i = 0; i < again.Size(); ++i) Check(again.Bytes()[i] == packet[before + i]);
}

// A dword or qword read, by the reader with an out parameter or by its convenience form; on success the
// value goes to again for the comparison with the consumed bytes.
template <class Value>
bool CheckFixedRead(pl::PacketReader& reader, const std::vector<uint8_t>& packet, size_t before, bool convenience,
                    bool (pl::PacketReader::*read)(Value&), Value (pl::PacketReader::*get)(), pl::PacketWriter& again,
                    void (pl::PacketWriter::*append)(Value)) {
    const Value untouched = static_cast<Value>(0xA5A5A5A5A5A5A5A5ull);
    Value value = untouched;
    bool succeeded;
    if (convenience) {
        value = (reader.*get)();
        succeeded = reader.Position() != before;
        if (!succeeded) Check(value == 0);
    } else {
        succeeded = (reader.*read)(value);
        if (!succeeded) Check(value == untouched);
    }
    Check(succeeded == (packet.size() - before >= sizeof(Value)));
    if (succeeded) {
        Check(value == LittleEndian(&packet[before], sizeof(Value)));
        (again.*append)(value);
    }
    return succeeded;
}

enum Step : uint8_t { kDword, kQword, kHandle, kString, kDwordValue, kQwordValue, kStringValue, kCheckOnly };

// The bound a string step puts on the length: none, or 1, 4 or 64 units.
size_t StringBound(uint8_t step) {
    static const size_t kBounds[] = {0, 1, 4, 64};
    return kBounds[(step >> 3) & 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t planLength = data[0] & 31;
    if (size < 1 + planLength) return 0;
    const uint8_t* plan = data + 1;
    const std::vector<uint8_t> packet(data + 1 + planLength, data + size);

    pl::PacketReader reader(packet.empty() ? nullptr : packet.data(), packet.size());
    Check(reader.Bytes() == packet);
    bool failedBefore = false;
    for (size_t s = 0; s < planLength; ++s) {
        const uint8_t step = plan[s];
        const size_t before = reader.Position();
        const size_t remaining = packet.size() - before;
        bool succeeded = false;
        pl::PacketWriter again;

        switch (static_cast<Step>(step & 7)) {
            case kDword:
            case kDwordValue:
                succeeded = CheckFixedRead<uint32_t>(reader, packet, before, (step & 7) == kDwordValue,
                                                     &pl::PacketReader::ReadDword, &pl::PacketReader::Dword, again,
                                                     &pl::PacketWriter::AppendDword);
                break;
            case kQword:
            case kQwordValue:
                succeeded = CheckFixedRead<uint64_t>(reader, packet, before, (step & 7) == kQwordValue,
                                                     &pl::PacketReader::ReadQword, &pl::PacketReader::Qword, again,
                                                     &pl::PacketWriter::AppendQword);
                break;
            case kHandle: {
                intptr_t value = -0x5A5A;
                succeeded = reader.ReadHandle(value);
                Check(succeeded == (remaining >= 8));
                if (succeeded) {
                    // A 32-bit build keeps the low bits; a 64-bit one widens them back to the same bytes.
                    const uint64_t wide = LittleEndian(&packet[before], 8);
                    Check(value == static_cast<intptr_t>(static_cast<int64_t>(wide)));
                    if (sizeof(intptr_t) == sizeof(int64_t)) {
                        again.AppendHandle(value);
                    } else {
                        again.AppendQword(wide);
                    }
                } else {
                    Check(value == -0x5A5A);
                }
                break;
            }
            case kString:
            case kStringValue: {
                const size_t bound = StringBound(step);
                std::u16string expected;
                const bool possible = ExpectedString(packet, before, bound, expected);
                std::u16string value = u"untouched";
                if ((step & 7) == kString) {
                    succeeded = reader.ReadString(value, bound);
                    if (!succeeded) Check(value == u"untouched");
                } else {
                    value = reader.String(bound);
                    succeeded = reader.Position() != before;
                    if (!succeeded) Check(value.empty());
                }
                Check(succeeded == possible);
                if (succeeded) {
                    Check(value == expected);
                    Check(value.find(u'\0') == std::u16string::npos);
                    again.AppendString(value);
                }
                break;
            }
            case kCheckOnly:
                break;
        }

        if (succeeded) {
            CheckConsumed(packet, before, again);
            Check(reader.Position() == before + again.Size());
        } else {
            Check(reader.Position() == before);
            if ((step & 7) != kCheckOnly) failedBefore = true;
        }
        Check(reader.Ok() == !failedBefore);
        Check(reader.Position() <= packet.size());
        Check(reader.Remaining() == packet.size() - reader.Position());
        Check(reader.AtEnd() == (reader.Position() == packet.size()));
    }
    return 0;
}
