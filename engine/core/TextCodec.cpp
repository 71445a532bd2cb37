#include "engine/core/TextCodec.h"

#include <cstring>

namespace pl {

std::string Windows1252CodePage::FromUtf16(const std::u16string& text) const { return Utf16ToWindows1252(text); }

std::u16string Windows1252CodePage::ToUtf16(const std::string& bytes) const { return Windows1252ToUtf16(bytes); }

namespace {
const Windows1252CodePage kWindows1252;
}  // namespace

const AnsiCodePage& FixedAnsiCodePage() { return kWindows1252; }

std::u16string DecodeAnsiAnswer(const char* data, size_t size, const AnsiCodePage& codePage) {
    if (!data || size == 0) return std::u16string();
    const void* nul = std::memchr(data, 0, size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : size;
    return codePage.ToUtf16(std::string(data, length));
}

}  // namespace pl
