#pragma once
// The payloads of the editor proxies' WM_COPYDATA packets (PLCD_PROXY_..., kinds 1 to 6 and 8), built
// by one side and read by the other, in 32-bit and 64-bit processes alike:
//
//   1 PLCD_PROXY_ASSIGNED_WORDS   word entries back to back (at least one)
//   2 PLCD_PROXY_CHECK_TEXT       the text, then word entries (id 0) up to the end of the payload
//   3, 4, 5, 6                    one string (editor text, a delivered text, a word, the text between words)
//   8 PLCD_PROXY_OPEN_DICTIONARY  word, translation, the parent window as a 64-bit value
//
// A word entry is its start (int32), its id (int32) and its text with the 0 unit: 2n+10 bytes.
//
// The readers take what a hung, crashed or hostile peer may send: nothing is read outside the payload,
// a payload of an odd byte count or one whose first string has no 0 unit inside it is refused, and
// entries are taken only as far as complete ones lie inside the payload (a cut last entry is dropped).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/core/PacketCodec.h"

namespace pl {

// One word on the proxy wire: its start in the plain text (UTF-16 units), its id (0 from a client),
// its text.
struct ProxyWordEntry {
    int32_t startPosition = 0;
    int32_t wordId = 0;
    std::u16string text;

    bool operator==(const ProxyWordEntry& other) const {
        return startPosition == other.startPosition && wordId == other.wordId && text == other.text;
    }
};

void AppendProxyWordEntry(PacketWriter& packet, const ProxyWordEntry& entry);

// PLCD_PROXY_CHECK_TEXT: (n+1)*2 bytes of text plus 2m+10 per entry.
PacketWriter BuildCheckTextPacket(const std::u16string& text, const std::vector<ProxyWordEntry>& words);
// False (and nothing taken) for an odd size or a text without its 0 unit; otherwise the text and every
// complete entry after it.
bool ReadCheckTextPacket(const void* data, size_t size, std::u16string& text, std::vector<ProxyWordEntry>& words);

// PLCD_PROXY_ASSIGNED_WORDS.
PacketWriter BuildAssignedWordsPacket(const std::vector<ProxyWordEntry>& words);
// False for an odd size or when not even one complete entry lies inside the payload.
bool ReadAssignedWordsPacket(const void* data, size_t size, std::vector<ProxyWordEntry>& words);

// PLCD_PROXY_OPEN_DICTIONARY.
struct OpenDictionaryRequest {
    std::u16string word;
    std::u16string translation;
    int64_t parentWindow = 0;  // sign-extended from a 32-bit sender; a 32-bit reader keeps the low half
};
PacketWriter BuildOpenDictionaryPacket(const OpenDictionaryRequest& request);
// False unless both strings and the 64-bit value lie inside the payload (and the size is even).
bool ReadOpenDictionaryPacket(const void* data, size_t size, OpenDictionaryRequest& request);

// The string-only packets (the proxies' kinds 3 to 6, and the manager's string packets): the string up
// to its 0 unit. False for an odd size or no 0 unit inside the payload. Bytes after the 0 unit are not
// looked at.
bool ReadStringPacket(const void* data, size_t size, std::u16string& text);

}  // namespace pl
