#pragma once
// Turns fuzzer bytes into text. The first byte picks the reading: odd, the rest as UTF-16LE (so any
// code unit, lone surrogates included, can appear); even, the rest as the ANSI bytes a server sends.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/TextCodec.h"

namespace pl {

inline std::u16string FuzzText(const uint8_t* data, size_t size) {
    if (size == 0) return std::u16string();
    if (data[0] & 1) {
        std::u16string text;
        for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        return text;
    }
    return FixedAnsiCodePage().ToUtf16(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
}

// A broken invariant must stop the fuzzer even in a build without assertions.
inline void FuzzCheck(bool condition) {
    if (!condition) std::abort();
}

}  // namespace pl
