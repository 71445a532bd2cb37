// Times the server road's platform-free steps for a text at the length limit: tokenizing, building and
// encoding the QuerySentence request, and parsing a full answer into the checked items and phrases.
//
//   engine_core_bench [iterations]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/CheckSession.h"
#include "engine/core/SentenceAnswer.h"
#include "engine/core/ServerProtocol.h"
#include "engine/core/answers/ServerAnswerWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

// About 3000 units of prose: words of varied length, punctuation, double spaces, a few non-ASCII
// letters and a line break every few sentences.
std::u16string MakeText(size_t length) {
    static const char16_t* const kWords[] = {u"the",     u"quick",  u"brown", u"fox",       u"jumps",
                                             u"over",    u"lazy",   u"d\u00F6g", u"writing", u"assistant",
                                             u"teh",     u"recieve", u"caf\u00E9,", u"phrase.", u"and"};
    std::u16string text;
    for (size_t i = 0; text.size() < length; ++i) {
        text += kWords[(i * 7 + i / 3) % (sizeof kWords / sizeof kWords[0])];
        text += (i % 23 == 22) ? u"\r\n" : (i % 11 == 10) ? u"  " : u" ";
    }
    text.resize(length);
    return text;
}

// An answer that touches every token: a suggestion of each type in turn, a phrase merge every few
// tokens, the text id and the feedback.
std::u16string MakeAnswer(size_t serverTokens) {
    std::vector<pl::SentenceResultEntry> entries;
    for (size_t i = 0, index = 0; i < serverTokens; ++index) {
        const int32_t count = (index % 9 == 4 && i + 2 <= serverTokens) ? 2 : 1;
        for (int s = 0; s < 2; ++s) {
            const uint8_t type = static_cast<uint8_t>(3 + (index + s) % 5);
            entries.push_back(pl::MakeSuggestionEntry(type, static_cast<int32_t>(index), u"suggestion", 7, 0, 1, count));
        }
        i += count;
    }
    entries.push_back(pl::MakeTextIdEntry(u"text-1"));
    entries.push_back(pl::MakeFeedbackEntry(300, 200, 0, u"src=\"http://127.0.0.1/feedback\""));
    return pl::WriteQuerySentenceAnswer(entries);
}

double MicrosecondsSince(Clock::time_point start, int iterations) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / iterations;
}

}  // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 200;
    if (iterations <= 0) return 2;
    const std::u16string text = MakeText(3000);

    pl::TokenList probe;
    pl::TokenizeText(text, probe);
    size_t serverTokens = 0;
    for (const pl::TextWordRecord& t : probe) serverTokens += pl::IsServerToken(t.text) ? 1 : 0;
    const std::u16string answer = MakeAnswer(serverTokens);

    size_t sink = 0;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < iterations; ++i) {
        pl::TokenList tokens;
        pl::TokenizeText(text, tokens);
        sink += tokens.size();
    }
    const double tokenizeUs = MicrosecondsSince(start, iterations);

    start = Clock::now();
    for (int i = 0; i < iterations; ++i) {
        pl::CheckSession session;
        std::u16string sendText;
        session.PrepareCheckRequest(text, true, sendText);
        const std::string body = pl::EncodeRequestBody(
            pl::RequestLetter::QuerySentence, pl::BuildQuerySentenceBody(u"user", 998, sendText), true,
            pl::FixedAnsiCodePage());
        sink += body.size();
    }
    const double requestUs = MicrosecondsSince(start, iterations);

    pl::CheckSession prepared;
    std::u16string sendText;
    prepared.PrepareCheckRequest(text, true, sendText);
    const pl::TokenList tokensAtSend = prepared.Tokens();
    start = Clock::now();
    size_t items = 0, phrasesMade = 0;
    for (int i = 0; i < iterations; ++i) {
        pl::CheckSession session;
        session.SetTokens(tokensAtSend);
        pl::SentenceReply reply = pl::ParseQuerySentenceReply(pl::kTransferOk, answer, 998);
        session.SetAnswerEntries(std::move(reply.parsed.entries));
        session.ApplyAnswer();
        std::vector<pl::PhraseRecord> phrases;
        session.BuildPhraseList(phrases);
        items = session.Items().size();
        phrasesMade = phrases.size();
        sink += phrasesMade;
    }
    const double answerUs = MicrosecondsSince(start, iterations);

    std::printf("text %zu units, %zu tokens (%zu numbered by the server), answer %zu units, %zu items, %zu phrases\n",
                text.size(), probe.size(), serverTokens, answer.size(), items, phrasesMade);
    std::printf("tokenize        %10.1f us\n", tokenizeUs);
    std::printf("build request   %10.1f us  (tokenize, word ids, send text, body, UTF-8)\n", requestUs);
    std::printf("parse answer    %10.1f us  (entries, merge, items, phrase list)\n", answerUs);
    std::printf("(%d iterations, checksum %zu)\n", iterations, sink);
    return 0;
}
