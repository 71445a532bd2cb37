#pragma once
// Window handles and in-process pointers on the wire (WM_COPYDATA fields, COM arguments): always 64
// bits, sign-extended from a 32-bit process as Windows itself widens a 32-bit handle for a 64-bit
// process, so both bitnesses exchange the same bytes. A 32-bit reader keeps the low 32 bits.

#include <windows.h>

#include <cstdint>

namespace pl {

inline int64_t HandleToWire(const void* handle) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle));
}

template <class Handle = HWND>
inline Handle HandleFromWire(int64_t value) {
    return reinterpret_cast<Handle>(static_cast<intptr_t>(value));
}

}  // namespace pl
