#pragma once
// Conversions between the engine's UTF-16 text and the bytes that travel to and from the server.
//
// The request bodies go out either in UTF-8 or in the system's ANSI code page, and the answers come
// back in the ANSI code page. The ANSI side is an interface: the platform-free code and its tests use the
// fixed Windows-1252 mapping below; the Windows build hands in a converter over the real code page
// (WideCharToMultiByte / MultiByteToWideChar with CP_ACP), so that a machine with another ANSI code
// page talks to the server the way it always has.

#include <cstddef>
#include <string>

#include "common/core/TextConversion.h"

namespace pl {

class AnsiCodePage {
public:
    virtual ~AnsiCodePage() = default;
    // Characters without a mapping become the code page's default character.
    virtual std::string FromUtf16(const std::u16string& text) const = 0;
    virtual std::u16string ToUtf16(const std::string& bytes) const = 0;
};

// Windows-1252 (Utf16ToWindows1252 and Windows1252ToUtf16).
class Windows1252CodePage : public AnsiCodePage {
public:
    std::string FromUtf16(const std::u16string& text) const override;
    std::u16string ToUtf16(const std::string& bytes) const override;
};

// The code page of the platform-free code: Windows-1252.
const AnsiCodePage& FixedAnsiCodePage();

// An answer body as the transports hand it on: the narrow text up to its first NUL byte, converted
// from the ANSI code page.
std::u16string DecodeAnsiAnswer(const char* data, size_t size, const AnsiCodePage& codePage);

}  // namespace pl
