#include "common/win/WideText.h"

#include <climits>

namespace pl {
namespace {

std::wstring Widen(const char* bytes, size_t size, UINT codePage) {
    if (size == 0 || size > static_cast<size_t>(INT_MAX)) return std::wstring();
    const int length = static_cast<int>(size);
    const int units = MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, bytes, length, &wide[0], units);
    return wide;
}

std::string Narrow(const wchar_t* text, size_t size, UINT codePage) {
    if (size == 0 || size > static_cast<size_t>(INT_MAX)) return std::string();
    const int length = static_cast<int>(size);
    const int bytes = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, 0, text, length, &narrow[0], bytes, nullptr, nullptr);
    return narrow;
}

}  // namespace

std::wstring NarrowToWide(const std::string& bytes, UINT codePage) {
    return Widen(bytes.data(), bytes.size(), codePage);
}

std::string WideToNarrow(const std::wstring& text, UINT codePage) { return Narrow(text.data(), text.size(), codePage); }

std::u16string NarrowToU16(const std::string& bytes, UINT codePage) { return ToU16(NarrowToWide(bytes, codePage)); }

std::string U16ToNarrow(const std::u16string& text, UINT codePage) {
    return Narrow(reinterpret_cast<const wchar_t*>(text.data()), text.size(), codePage);
}

}  // namespace pl
