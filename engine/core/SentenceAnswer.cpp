#include "engine/core/SentenceAnswer.h"

#include "engine/core/CharClass.h"
#include "engine/core/LineReader.h"
#include "engine/core/ServerProtocol.h"

namespace pl {
namespace {

// scratch is reused for every number line, so reading an entry allocates only for its text.
int32_t ReadNumberLine(LineReader& reader, size_t buffer, std::u16string& scratch) {
    reader.ReadLine(scratch, buffer);
    return ParseLeadingNumber(scratch).value;
}

// The entry framing starts with the count: a digit, or a minus sign and a digit (a count of -1 is a
// success without entries, not an invalid status letter).
bool StartsWithCount(const std::u16string& answer) {
    if (IsDecimalDigit(answer[0])) return true;
    return answer[0] == u'-' && answer.size() > 1 && IsDecimalDigit(answer[1]);
}

uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFF); }

}  // namespace

SentenceEntries ReadQuerySentenceResults(const std::u16string& answer, int32_t profileNumber) {
    SentenceEntries result;
    LineReader reader(answer);
    std::u16string line;
    result.announcedCount = ReadNumberLine(reader, kEntryCountBuffer, line);
    for (int32_t made = 0; made < result.announcedCount; ++made) {
        if (!reader.ReadLine(line, kEntryLineBuffer)) break;
        SentenceResultEntry entry;
        entry.tokenIndex = ParseLeadingNumber(line).value;
        entry.secondNumber = ReadNumberLine(reader, kEntryLineBuffer, line);
        entry.tokenCount = ReadNumberLine(reader, kEntryLineBuffer, line);
        entry.languageType = ReadNumberLine(reader, kEntryLineBuffer, line);
        entry.entryType = LowByte(ReadNumberLine(reader, kEntryLineBuffer, line));
        entry.suggestionCode = LowByte(ReadNumberLine(reader, kEntryLineBuffer, line));
        entry.mark = LowByte(ReadNumberLine(reader, kEntryLineBuffer, line));
        entry.lastNumber = ReadNumberLine(reader, kEntryLineBuffer, line);
        reader.ReadLine(entry.text, kEntryLineBuffer);
        entry.profileByte = LowByte(profileNumber);
        result.entries.push_back(std::move(entry));
    }
    result.lineCut = reader.LineWasCut();
    return result;
}

SentenceReply ParseQuerySentenceReply(int transferResult, const std::u16string& answer, int32_t profileNumber) {
    SentenceReply reply;
    if (transferResult != kTransferOk) {
        reply.letter = status::kNoConnection;
        return reply;
    }
    if (answer.empty()) {
        reply.letter = status::kInvalid;
        reply.diagnostic = ReplyDiagnostic::EmptyAnswer;
        return reply;
    }
    if (!StartsWithCount(answer)) {
        const StatusLetter parsed = ParseStatusLetter(answer);
        reply.letter = parsed.letter;
        if (parsed.invalid) reply.diagnostic = ReplyDiagnostic::InvalidAnswer;
        return reply;
    }
    reply.parsed = ReadQuerySentenceResults(answer, profileNumber);
    reply.letter = status::kSuccess;
    reply.success = true;
    return reply;
}

}  // namespace pl
