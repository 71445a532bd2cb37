#include "common/services/Format.h"

#include <wchar.h>

#include <vector>

namespace pl {

size_t FormatWideV(wchar_t* buffer, size_t capacity, const wchar_t* format, va_list args) {
    if (buffer == nullptr || capacity == 0) return 0;
    if (format == nullptr) {
        buffer[0] = L'\0';
        return 0;
    }
    // msvcrt's _vsnwprintf: Microsoft's conventions. It does not terminate a cut result and returns -1.
    const int written = _vsnwprintf(buffer, capacity - 1, format, args);
    if (written < 0 || static_cast<size_t>(written) >= capacity - 1) {
        buffer[capacity - 1] = L'\0';
        return wcslen(buffer);
    }
    buffer[written] = L'\0';
    return static_cast<size_t>(written);
}

size_t FormatWide(wchar_t* buffer, size_t capacity, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t n = FormatWideV(buffer, capacity, format, args);
    va_end(args);
    return n;
}

std::wstring FormatWideString(size_t maxChars, const wchar_t* format, ...) {
    std::vector<wchar_t> buffer(maxChars + 1);
    va_list args;
    va_start(args, format);
    const size_t n = FormatWideV(buffer.data(), buffer.size(), format, args);
    va_end(args);
    return std::wstring(buffer.data(), n);
}

}  // namespace pl
