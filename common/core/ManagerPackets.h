#pragma once
// The payloads that other processes send the manager window ("How to use Penlark") and the one it sends
// back, read and built without Win32:
//
//   0x1234 notifier sentence, 0x2222 executable to keep the floating button off, 0x3333 text to
//   translate, 0x5555 word captured by the 64-bit companion   one string each
//   0x4444 dictionary point                                    int32 x, y, target window, two unused
//   0x6666 HTML window request                                 caption, URL or HTML, int32 width,
//                                                              height, left, top, isUrl
//   0x7777 e-mail check request                                int32 bitness, int64 reply window,
//                                                              request name, int32 time-out, URL
//   0x8888 e-mail check result (sent back)                     int32 HTTP result, answer text
//
// (The brokered registry write 0x5678 has its own reader in common/resident/core.)
//
// Any process on the desktop can send these, so a reader takes only what lies inside the payload: a
// payload of an odd byte count, a string without its 0 unit inside it, or a number beyond its end is
// refused as a whole, and nothing of a refused packet is used. Bytes after the last field are not
// looked at.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/core/PacketCodec.h"

namespace pl {

// 0x1234, 0x3333, 0x5555: the string.
bool ReadManagerStringPacket(const void* data, size_t size, std::u16string& text);

// 0x2222: the executable's file name with every control character (below U+0020, U+007F to U+009F)
// taken out, so that it can only ever add one line to the black list. False also when nothing is left.
bool ReadDisableFloatingButtonApp(const void* data, size_t size, std::u16string& executable);

// 0x4444: the fixed part is 20 bytes; a shorter packet is refused.
struct DictionaryPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t targetWindow = 0;  // a window handle in 32 bits, as the mouse hook writes it
    int32_t unused1 = 0;
    int32_t unused2 = 0;
};
bool ReadDictionaryPoint(const void* data, size_t size, DictionaryPoint& point);

// 0x6666.
struct HtmlWindowRequest {
    std::u16string caption;
    std::u16string text;  // a URL, a file under the html folder, or HTML text (isUrl 0)
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;  // -1 (or top -1): centred in the work area
    int32_t top = 0;
    int32_t isUrl = 0;
};
PacketWriter BuildHtmlWindowRequest(const HtmlWindowRequest& request);
bool ReadHtmlWindowRequest(const void* data, size_t size, HtmlWindowRequest& request);

// 0x7777.
struct EmailCheckRequest {
    uint32_t senderBitness = 0;  // 32 or 64
    int64_t replyWindow = 0;     // sign-extended from a 32-bit sender; a 32-bit reader keeps the low half
    std::u16string requestName;
    int32_t timeoutMs = 0;
    std::u16string url;
};
PacketWriter BuildEmailCheckRequest(const EmailCheckRequest& request);
bool ReadEmailCheckRequest(const void* data, size_t size, EmailCheckRequest& request);

// 0x8888. The answer text travels only with result 0; with another result it is sent empty.
struct EmailCheckResult {
    int32_t result = 0;  // an HttpRequestResult: 0 success
    std::u16string answer;
};
PacketWriter BuildEmailCheckResult(const EmailCheckResult& result);
bool ReadEmailCheckResult(const void* data, size_t size, EmailCheckResult& result);

}  // namespace pl
