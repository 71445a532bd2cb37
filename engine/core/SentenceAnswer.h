#pragma once
// The QuerySentence answer: either a status letter, or an entry count followed by nine lines per entry.
// `ParseQuerySentenceReply` is the whole answer road after the transfer: the Windows client hands it the
// transfer result and the answer text and gets back what to report, what to log and the entries.

#include <cstdint>
#include <string>
#include <vector>

namespace pl {

enum EntryType : uint8_t {
    kEntryEnrichment = 3,
    kEntryThesaurus = 4,
    kEntryFifth = 5,
    kEntrySpelling = 6,
    kEntryGrammar = 7,
    kEntryTextId = 8,
    kEntryFeedback = 9,
};

// One entry, fields in the order of its lines.
struct SentenceResultEntry {
    int32_t tokenIndex = 0;    // server token the entry belongs to (multi-word phrases count as one)
    int32_t secondNumber = 0;  // kept, not read
    int32_t tokenCount = 0;    // more than 1: the tokens from tokenIndex on form one phrase
    int32_t languageType = 0;
    uint8_t entryType = 0;     // EntryType; other values are ignored
    uint8_t suggestionCode = 0;
    uint8_t mark = 0;          // type 3 only: marks the suggestion
    int32_t lastNumber = 0;    // kept, not read
    std::u16string text;
    uint8_t profileByte = 0;   // low 8 bits of the request's profile number, kept, not read

    bool operator==(const SentenceResultEntry& o) const {
        return tokenIndex == o.tokenIndex && secondNumber == o.secondNumber && tokenCount == o.tokenCount &&
               languageType == o.languageType && entryType == o.entryType &&
               suggestionCode == o.suggestionCode && mark == o.mark && lastNumber == o.lastNumber &&
               text == o.text && profileByte == o.profileByte;
    }
};

// Line buffers of the framing, in UTF-16 units (a line keeps one unit less).
const size_t kEntryCountBuffer = 20;
const size_t kEntryLineBuffer = 10000;
const int kLinesPerEntry = 9;

struct SentenceEntries {
    std::vector<SentenceResultEntry> entries;
    int32_t announcedCount = 0;  // the count line as read
    bool lineCut = false;        // a line did not fit its buffer; reading stopped after its entry
};

// Reads the count line and then entries until the count is reached or the answer ends; never trusts the
// count for anything but the upper bound of the loop.
SentenceEntries ReadQuerySentenceResults(const std::u16string& answer, int32_t profileNumber);

enum class ReplyDiagnostic {
    None,
    EmptyAnswer,    // log `EmptySentenceAnswerMessage`, Error, LOGIC
    InvalidAnswer,  // log `InvalidResponseMessage`(answer), Error, LOGIC
};

struct SentenceReply {
    bool success = false;  // true only for an answer with the entry framing
    char16_t letter = u'f';
    ReplyDiagnostic diagnostic = ReplyDiagnostic::None;
    SentenceEntries parsed;
};

SentenceReply ParseQuerySentenceReply(int transferResult, const std::u16string& answer, int32_t profileNumber);

const char16_t* const kEmptySentenceAnswerMessage = u"Empty server response for QuerySentence request!";

}  // namespace pl
