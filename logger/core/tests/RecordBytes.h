#pragma once
// Builds the bytes of a received record as a sender puts them in its packet.

#include <cstdint>
#include <string>
#include <vector>

namespace pl {

// The UTF-16LE units of text, followed by a 0 unit when terminate is set.
inline std::vector<uint8_t> RecordBytes(const std::u16string& text, bool terminate = true) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    if (terminate) {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

}  // namespace pl
