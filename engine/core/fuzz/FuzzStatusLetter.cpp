// The first line of every answer: the status letter, and what the client does with it.
#include "engine/core/CharClass.h"
#include "engine/core/ProfileList.h"
#include "engine/core/SentenceAnswer.h"
#include "engine/core/ServerProtocol.h"
#include "engine/core/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pl;
    const std::u16string text = FuzzText(data, size);
    const StatusLetter s = ParseStatusLetter(text);
    const std::u16string allowed = u"defltv";
    const bool known = !text.empty() && allowed.find(text[0]) != std::u16string::npos;
    FuzzCheck(s.invalid == !known);
    FuzzCheck(s.invalid ? s.letter == u'f' : s.letter == text[0]);
    FuzzCheck(InvalidResponseMessage(text).size() == text.size() + 32);
    ReactionToStatus(s.letter);

    const SentenceReply sentence = ParseQuerySentenceReply(kTransferOk, text, 998);
    FuzzCheck(sentence.success == (!text.empty() && (IsDecimalDigit(text[0]) ||
                                                       (text[0] == u'-' && text.size() > 1 && IsDecimalDigit(text[1])))));
    const ProfilesReply profiles = ParseQueryProfilesReply(kTransferOk, text, false);
    FuzzCheck(profiles.statusLine.size() < kProfileLineBuffer);
    FuzzCheck(profiles.success == (!text.empty() && IsSuccessLetter(profiles.letter)));
    return 0;
}
