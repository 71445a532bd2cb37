#pragma once
// The server side of the line protocol, for the stand-in language server and for tests: writes
// QuerySentence answers, status answers and profile lists exactly as the client reads them, and reads
// back the request bodies the client sends.
//
// The writer writes what it is given: a text holding a line feed becomes several lines, which is how a
// script asks for a broken answer on purpose. The letters 'n' and 'c' are made by the client from
// transfer failures, not by answers; a stand-in produces them with a refused connection, an HTTP error
// or a delay that outlasts the client.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ProfileList.h"
#include "engine/core/SentenceAnswer.h"
#include "engine/core/ServerProtocol.h"
#include "engine/core/TextCodec.h"

namespace pl {

// The letters a server may answer with instead of entries.
const char16_t kServerStatusLetters[] = {u'd', u'e', u'f', u'l', u't', u'v'};

// Entry builders. Suggestion types are 3 to 7; tokenCount 1 is a single token.
SentenceResultEntry MakeSuggestionEntry(uint8_t type, int32_t tokenIndex, const std::u16string& text,
                                        uint8_t suggestionCode = 0, uint8_t mark = 0,
                                        int32_t languageType = 0, int32_t tokenCount = 1);
// An entry that only announces a phrase of tokenCount tokens (type 0 changes nothing else).
SentenceResultEntry MakePhraseEntry(int32_t tokenIndex, int32_t tokenCount);
SentenceResultEntry MakeTextIdEntry(const std::u16string& textId);
// "width,height,third,text".
SentenceResultEntry MakeFeedbackEntry(int32_t width, int32_t height, int32_t third, const std::u16string& text);

// The entry count, then nine lines per entry, every line ended by a line feed.
std::u16string WriteQuerySentenceAnswer(const std::vector<SentenceResultEntry>& entries);
// A one-line answer: the letter and an optional rest of the line.
std::u16string WriteStatusAnswer(char16_t letter, const std::u16string& rest = std::u16string());
// The status line (the letter), the count, then number and name of each profile.
std::u16string WriteProfileListAnswer(char16_t letter, const ProfileVector& profiles);

// The answer's bytes as the server sends them: the ANSI code page.
std::string EncodeAnswer(const std::u16string& answer, const AnsiCodePage& codePage);

// A request body as the client sent it. A body ending with a NUL byte is the UTF-8 form; any other is
// the ANSI form.
struct ServerRequest {
    bool wellFormed = false;
    bool utf8 = false;
    std::u16string digits;  // "30"
    std::u16string userId;
    char16_t letter = 0;
    int32_t profileNumber = 0;  // 'v' and 'a'
    int32_t textLength = 0;     // 'v' and 'a', UTF-16 units
    std::u16string text;        // 'v' and 'a'
};
ServerRequest ReadServerRequest(const std::string& body, const AnsiCodePage& codePage);

}  // namespace pl
