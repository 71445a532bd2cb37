// The QuerySentence answer entries, and the whole answer model built from them over a text: the input
// is a text to check, a NUL byte, and the answer.
#include <cstring>
#include <set>

#include "engine/core/CheckSession.h"
#include "engine/core/SentenceAnswer.h"
#include "engine/core/answers/ServerAnswerWriter.h"
#include "engine/core/fuzz/FuzzInput.h"

namespace {

size_t CountServerWords(const std::u16string& sendText) {
    size_t words = 0;
    bool inWord = false;
    for (char16_t c : sendText) {
        if (c == u' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pl;
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textSize = nul ? static_cast<size_t>(nul - data) : 0;
    const std::u16string text = FuzzText(data, textSize);
    const std::u16string answer = nul ? FuzzText(nul, size - textSize) : FuzzText(data, size);

    CheckSession session;
    std::u16string sendText;
    if (session.PrepareCheckRequest(text, true, sendText)) {
        size_t serverTokens = 0;
        for (const TextWordRecord& t : session.Tokens()) {
            FuzzCheck(t.startPosition >= 0 && static_cast<size_t>(t.startPosition) + t.length <= text.size());
            FuzzCheck(text.compare(t.startPosition, t.length, t.text) == 0);
            if (IsServerToken(t.text)) ++serverTokens;
        }
        // The send text has exactly one word for every token the answer may number.
        FuzzCheck(CountServerWords(sendText) == serverTokens);
        FuzzCheck(sendText.find(u'\n') == std::u16string::npos && sendText.find(u'\r') == std::u16string::npos);
    }

    const SentenceReply reply = ParseQuerySentenceReply(kTransferOk, answer, 998);
    if (!reply.success) return 0;
    const std::vector<SentenceResultEntry>& entries = reply.parsed.entries;
    FuzzCheck(entries.size() <= answer.size());
    for (const SentenceResultEntry& e : entries) FuzzCheck(e.text.size() < kEntryLineBuffer);

    // The stand-in server's writer gives back the same entries.
    const SentenceReply again = ParseQuerySentenceReply(kTransferOk, WriteQuerySentenceAnswer(entries), 998);
    FuzzCheck(again.success && again.parsed.entries == entries);

    session.SetAnswerEntries(entries);
    session.ApplyAnswer();
    std::vector<PhraseRecord> phrases;
    session.BuildPhraseList(phrases);
    int32_t expectedId = kFirstPhraseId;
    int32_t lastIndex = -1;
    for (const CheckedItem& item : session.Items()) {
        FuzzCheck(item.phraseId == expectedId++);
        FuzzCheck(item.tokenIndex > lastIndex);
        lastIndex = item.tokenIndex;
        const ContextMenuData menu = session.GetContextMenuData(item.phraseId);
        FuzzCheck(menu.originalWord == item.originalText);
        session.GetSuggestionCode(item.phraseId, item.originalText);
    }
    FuzzCheck(phrases.size() <= session.Items().size());
    int32_t w, h, third;
    std::u16string feedback;
    session.GetServerFeedback(w, h, third, feedback);
    session.GetTextId();
    return 0;
}
