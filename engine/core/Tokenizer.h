#pragma once
// Cuts a text into the tokens of the server road and rebuilds the request texts from them.
//
// The server numbers the entries of its answer by the words of the send text, so one rule decides, for
// the send text, the phrase merge, the checked items and the word ids alike, what a token stands for
// (`ClassifyToken`): a line break (one server token, written as backslash and "n"), a blank (no server
// token, written as nothing) or a word (one server token, written as it is).

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace pl {

struct TextWordRecord {
    std::u16string text;
    int32_t startPosition = 0;  // UTF-16 units from the start of the tokenized text
    int32_t length = 0;         // UTF-16 units of the raw token
    uint8_t flag = 1;
    int32_t kind = 1;           // tokens this one stands for; more than 1 after a phrase merge
    uint8_t secondFlag = 0;
    std::vector<std::u16string> alternatives;  // marked tokens only
    std::u16string sourceText;                  // marked tokens only: the whole raw token
};

using TokenList = std::list<TextWordRecord>;

// A text read one unit at a time, with one unit of put-back.
class WideTextStream {
public:
    explicit WideTextStream(const std::u16string& text) : text_(text) {}
    bool Get(char16_t& c);
    void Unget();
    size_t Position() const { return position_; }
    std::u16string Slice(size_t begin, size_t end) const { return text_.substr(begin, end - begin); }

private:
    const std::u16string& text_;
    size_t position_ = 0;
};

// The next raw token: a run of characters that are neither white space nor BEL, a single white-space
// character, CR LF, or a run of spaces; a BEL reads as one space. Empty at the end of the stream.
std::u16string ReadRawToken(WideTextStream& stream);

// The check tokenizer (QuerySentence and phrase updates): line breaks stay as tokens of their own,
// blanks between words only leave gaps in the positions.
void TokenizeText(const std::u16string& text, TokenList& tokens);

// The marked tokenizer (analyze): a raw token "[*word*alt1*alt2*]" becomes the word with its
// alternatives and the raw token as source text.
void TokenizeMarkedText(const std::u16string& text, TokenList& tokens);

enum class TokenClass {
    LineBreak,  // LF, CR, CR LF, VT, or a merged phrase holding CR or LF
    Blank,      // a lone no-break space, or white space only
    Word,
};
TokenClass ClassifyToken(const std::u16string& text);

// True for the tokens the server counts: everything but blanks.
inline bool IsServerToken(const std::u16string& text) { return ClassifyToken(text) != TokenClass::Blank; }

// Request line 7 of QuerySentence: one line of the tokens separated by single spaces, line breaks as
// backslash and "n", blanks left out.
std::u16string BuildSendText(const TokenList& tokens);

// The analyze text without the space and CR that the analyze request appends (`FinishAnalyzeText`).
std::u16string BuildAnalyzeText(const TokenList& tokens);
std::u16string FinishAnalyzeText(const std::u16string& analyzeText);

}  // namespace pl
