#include "common/core/PacketCodec.h"

#include <cstring>

namespace pl {

void PacketWriter::AppendDword(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PacketWriter::AppendQword(uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PacketWriter::AppendString(const std::u16string& text) {
    for (char16_t unit : text) {
        if (unit == 0) break;
        bytes_.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes_.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes_.push_back(0);
    bytes_.push_back(0);
}

void PacketWriter::AppendString(const char16_t* text) {
    AppendString(text ? std::u16string(text) : std::u16string());
}

void PacketWriter::AppendBytes(const void* data, size_t size) {
    if (size == 0 || data == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

PacketReader::PacketReader(const void* data, size_t size) {
    if (data != nullptr && size > 0) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.assign(p, p + size);
    }
}

bool PacketReader::ReadDword(uint32_t& value) {
    if (Remaining() < 4) return Fail();
    value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes_[position_ + i]) << (8 * i);
    position_ += 4;
    return true;
}

bool PacketReader::ReadQword(uint64_t& value) {
    if (Remaining() < 8) return Fail();
    value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(bytes_[position_ + i]) << (8 * i);
    position_ += 8;
    return true;
}

bool PacketReader::ReadHandle(intptr_t& value) {
    uint64_t wide = 0;
    if (!ReadQword(wide)) return false;
    value = static_cast<intptr_t>(static_cast<int64_t>(wide));
    return true;
}

bool PacketReader::ReadString(std::u16string& value, size_t maxUnits) {
    const size_t units = Remaining() / 2;
    for (size_t i = 0; i < units; ++i) {
        const size_t at = position_ + 2 * i;
        const char16_t unit = static_cast<char16_t>(bytes_[at] | (bytes_[at + 1] << 8));
        if (unit == 0) {
            if (maxUnits != 0 && i > maxUnits) return Fail();
            value.resize(i);
            for (size_t k = 0; k < i; ++k) {
                const size_t b = position_ + 2 * k;
                value[k] = static_cast<char16_t>(bytes_[b] | (bytes_[b + 1] << 8));
            }
            position_ += 2 * i + 2;
            return true;
        }
        if (maxUnits != 0 && i >= maxUnits) return Fail();
    }
    return Fail();
}

uint32_t PacketReader::Dword() {
    uint32_t v = 0;
    return ReadDword(v) ? v : 0;
}

uint64_t PacketReader::Qword() {
    uint64_t v = 0;
    return ReadQword(v) ? v : 0;
}

std::u16string PacketReader::String(size_t maxUnits) {
    std::u16string s;
    return ReadString(s, maxUnits) ? s : std::u16string();
}

}  // namespace pl
