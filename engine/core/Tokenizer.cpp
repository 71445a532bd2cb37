#include "engine/core/Tokenizer.h"

#include "engine/core/CharClass.h"

namespace pl {
namespace {

const char16_t kBel = 0x0007;
const char16_t kCr = 0x000D;
const char16_t kLf = 0x000A;
const char16_t kNoBreakSpace = 0x00A0;

bool HoldsLineFeedOrReturn(const std::u16string& text) {
    return text.find(kCr) != std::u16string::npos || text.find(kLf) != std::u16string::npos;
}

bool IsPlainLineBreak(const std::u16string& text) {
    return text == u"\n" || text == u"\r" || text == u"\r\n" || text == u"\v";
}

// Steps shared by both tokenizers: reads raw tokens and hands each one, with its start position, to
// the visitor.
template <typename Visitor>
void ForEachRawToken(const std::u16string& text, Visitor visit) {
    WideTextStream stream(text);
    for (;;) {
        std::u16string raw = ReadRawToken(stream);
        if (raw.empty()) return;
        const int32_t start = static_cast<int32_t>(stream.Position() - raw.size());
        visit(std::move(raw), start);
    }
}

// A white-space token without a line break leaves only a gap.
bool IsDroppedRawToken(const std::u16string& raw) {
    return !HoldsLineFeedOrReturn(raw) && IsWhitespaceOnly(raw);
}

void AppendPlainToken(TokenList& tokens, std::u16string raw, int32_t start) {
    TextWordRecord record;
    record.length = static_cast<int32_t>(raw.size());
    record.text = std::move(raw);
    record.startPosition = start;
    tokens.push_back(std::move(record));
}

}  // namespace

bool WideTextStream::Get(char16_t& c) {
    if (position_ >= text_.size()) return false;
    c = text_[position_++];
    return true;
}

void WideTextStream::Unget() {
    if (position_ > 0) --position_;
}

std::u16string ReadRawToken(WideTextStream& stream) {
    const size_t start = stream.Position();
    char16_t c;
    if (!stream.Get(c)) return std::u16string();
    while (!IsWhitespace(c) && c != kBel) {
        if (!stream.Get(c)) return stream.Slice(start, stream.Position());
    }
    if (stream.Position() - start > 1) {
        stream.Unget();
        return stream.Slice(start, stream.Position());
    }
    if (c == kBel) return u" ";
    if (c == kCr) {
        char16_t next;
        if (stream.Get(next)) {
            if (next == kLf) return u"\r\n";
            stream.Unget();
        }
        return u"\r";
    }
    if (c == u' ') {
        char16_t next;
        while (stream.Get(next)) {
            if (next != u' ') {
                stream.Unget();
                break;
            }
        }
        return stream.Slice(start, stream.Position());
    }
    return std::u16string(1, c);
}

void TokenizeText(const std::u16string& text, TokenList& tokens) {
    ForEachRawToken(text, [&](std::u16string raw, int32_t start) {
        if (!IsDroppedRawToken(raw)) AppendPlainToken(tokens, std::move(raw), start);
    });
}

void TokenizeMarkedText(const std::u16string& text, TokenList& tokens) {
    ForEachRawToken(text, [&](std::u16string raw, int32_t start) {
        if (raw.compare(0, 2, u"[*") != 0) {
            if (!IsDroppedRawToken(raw)) AppendPlainToken(tokens, std::move(raw), start);
            return;
        }
        TextWordRecord record;
        record.startPosition = start;
        record.length = static_cast<int32_t>(raw.size()) - 2;
        const size_t firstStar = raw.find(u'*', 2);
        if (firstStar == std::u16string::npos) {
            record.text = raw.substr(2);
        } else {
            record.text = raw.substr(2, firstStar - 2);
            size_t pieceStart = firstStar + 1;
            for (size_t star = raw.find(u'*', pieceStart); star != std::u16string::npos;
                 star = raw.find(u'*', pieceStart)) {
                record.alternatives.push_back(raw.substr(pieceStart, star - pieceStart));
                pieceStart = star + 1;
            }
        }
        if (record.text.empty()) return;
        record.sourceText = std::move(raw);
        tokens.push_back(std::move(record));
    });
}

TokenClass ClassifyToken(const std::u16string& text) {
    if (IsPlainLineBreak(text) || HoldsLineFeedOrReturn(text)) return TokenClass::LineBreak;
    if ((text.size() == 1 && text[0] == kNoBreakSpace) || IsWhitespaceOnly(text)) return TokenClass::Blank;
    return TokenClass::Word;
}

std::u16string BuildSendText(const TokenList& tokens) {
    std::u16string out;
    for (auto it = tokens.begin(); it != tokens.end(); ++it) {
        std::u16string mapped;
        switch (ClassifyToken(it->text)) {
        case TokenClass::Blank:
            break;
        case TokenClass::LineBreak:
            // Only merged phrases hold a break among other text, and they are never sent; written
            // as one break all the same, so a raw CR or LF can never split the request line.
            mapped = u"\\n";
            break;
        case TokenClass::Word:
            mapped = it->text;
            break;
        }
        out += mapped;
        if (!mapped.empty() && std::next(it) != tokens.end()) out += u' ';
    }
    return out;
}

std::u16string BuildAnalyzeText(const TokenList& tokens) {
    std::u16string out;
    for (auto it = tokens.begin(); it != tokens.end(); ++it) {
        out += it->text == u"\n" ? std::u16string(u"\\n") : it->text;
        if (std::next(it) != tokens.end()) out += u' ';
    }
    return out;
}

std::u16string FinishAnalyzeText(const std::u16string& analyzeText) { return analyzeText + u" \r"; }

}  // namespace pl
