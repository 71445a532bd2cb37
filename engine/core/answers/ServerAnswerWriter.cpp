#include "engine/core/answers/ServerAnswerWriter.h"

#include "common/core/LogRecord.h"
#include "engine/core/CharClass.h"
#include "engine/core/LineReader.h"

namespace pl {
namespace {

void AppendLine(std::u16string& out, const std::u16string& line) {
    out += line;
    out += u'\n';
}

}  // namespace

SentenceResultEntry MakeSuggestionEntry(uint8_t type, int32_t tokenIndex, const std::u16string& text,
                                        uint8_t suggestionCode, uint8_t mark, int32_t languageType,
                                        int32_t tokenCount) {
    SentenceResultEntry entry;
    entry.entryType = type;
    entry.tokenIndex = tokenIndex;
    entry.tokenCount = tokenCount;
    entry.text = text;
    entry.suggestionCode = suggestionCode;
    entry.mark = mark;
    entry.languageType = languageType;
    return entry;
}

SentenceResultEntry MakePhraseEntry(int32_t tokenIndex, int32_t tokenCount) {
    SentenceResultEntry entry;
    entry.tokenIndex = tokenIndex;
    entry.tokenCount = tokenCount;
    return entry;
}

SentenceResultEntry MakeTextIdEntry(const std::u16string& textId) {
    SentenceResultEntry entry;
    entry.entryType = kEntryTextId;
    entry.tokenIndex = -1;
    entry.text = textId;
    return entry;
}

SentenceResultEntry MakeFeedbackEntry(int32_t width, int32_t height, int32_t third, const std::u16string& text) {
    SentenceResultEntry entry;
    entry.entryType = kEntryFeedback;
    entry.tokenIndex = -1;
    entry.text = DecimalText(width) + u"," + DecimalText(height) + u"," + DecimalText(third) + u"," + text;
    return entry;
}

std::u16string WriteQuerySentenceAnswer(const std::vector<SentenceResultEntry>& entries) {
    std::u16string out;
    AppendLine(out, DecimalText(static_cast<int64_t>(entries.size())));
    for (const SentenceResultEntry& e : entries) {
        AppendLine(out, DecimalText(e.tokenIndex));
        AppendLine(out, DecimalText(e.secondNumber));
        AppendLine(out, DecimalText(e.tokenCount));
        AppendLine(out, DecimalText(e.languageType));
        AppendLine(out, DecimalText(e.entryType));
        AppendLine(out, DecimalText(e.suggestionCode));
        AppendLine(out, DecimalText(e.mark));
        AppendLine(out, DecimalText(e.lastNumber));
        AppendLine(out, e.text);
    }
    return out;
}

std::u16string WriteStatusAnswer(char16_t letter, const std::u16string& rest) {
    std::u16string out(1, letter);
    AppendLine(out, rest);
    return out;
}

std::u16string WriteProfileListAnswer(char16_t letter, const ProfileVector& profiles) {
    std::u16string out = WriteStatusAnswer(letter);
    AppendLine(out, DecimalText(static_cast<int64_t>(profiles.size())));
    for (const ServerProfile& p : profiles) {
        AppendLine(out, DecimalText(p.number));
        AppendLine(out, p.name);
    }
    return out;
}

std::string EncodeAnswer(const std::u16string& answer, const AnsiCodePage& codePage) {
    return codePage.FromUtf16(answer);
}

ServerRequest ReadServerRequest(const std::string& body, const AnsiCodePage& codePage) {
    ServerRequest request;
    request.utf8 = !body.empty() && body.back() == '\0';
    const std::u16string text =
        request.utf8 ? Utf8ToUtf16(body.substr(0, body.size() - 1)) : codePage.ToUtf16(body);
    // Request lines have no length limit of their own; the text line is bounded by the body.
    const size_t unbounded = text.size() + 2;
    LineReader reader(text);
    std::u16string three, zero, letter;
    if (!reader.ReadLine(three, unbounded) || !reader.ReadLine(zero, unbounded) ||
        !reader.ReadLine(request.userId, unbounded) || !reader.ReadLine(letter, unbounded))
        return request;
    request.digits = three + zero;
    if (letter.size() != 1) return request;
    request.letter = letter[0];
    if (request.letter == u'l') {
        request.wellFormed = request.digits == u"30" && reader.AtEnd();
        return request;
    }
    std::u16string profile, length;
    if (!reader.ReadLine(profile, unbounded) || !reader.ReadLine(length, unbounded)) return request;
    const LeadingNumber profileNumber = ParseLeadingNumber(profile);
    const LeadingNumber textLength = ParseLeadingNumber(length);
    request.profileNumber = profileNumber.value;
    request.textLength = textLength.value;
    // The text is framed by its length (an analyze text may hold raw line breaks) and ends with a line
    // feed.
    const size_t start = reader.Position();
    if (!textLength.hasNumber || textLength.value < 0 ||
        static_cast<size_t>(textLength.value) + 1 > text.size() - start)
        return request;
    request.text = text.substr(start, static_cast<size_t>(textLength.value));
    request.wellFormed = request.digits == u"30" && text[start + request.text.size()] == u'\n' &&
                         start + request.text.size() + 1 == text.size() &&
                         (request.letter == u'v' || request.letter == u'a');
    return request;
}

}  // namespace pl
