#pragma once
// What every packet fuzz target checks of an accepted packet: re-encoding what the reader took gives
// the bytes it consumed, so the reader neither invented nor skipped anything. A failed check ends the
// run (libFuzzer keeps the input).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pl {
namespace fuzz {

inline void Require(bool condition) {
    if (!condition) std::abort();
}

// The rebuilt bytes must be the start of the packet.
inline void RequirePrefix(const std::vector<uint8_t>& rebuilt, const uint8_t* data, size_t size) {
    Require(rebuilt.size() <= size);
    Require(rebuilt.empty() || std::memcmp(rebuilt.data(), data, rebuilt.size()) == 0);
}

}  // namespace fuzz
}  // namespace pl
