#include "engine/core/ServerFeedback.h"

#include "engine/core/CharClass.h"

namespace pl {
namespace {

bool IsAcceptedSide(int32_t value) { return value >= 1 && value <= kMaxFeedbackSide; }

const char16_t kSourcePrefix[] = u"src=\"";
const size_t kSourcePrefixLength = sizeof(kSourcePrefix) / sizeof(kSourcePrefix[0]) - 1;

}  // namespace

bool ParseServerFeedback(const std::u16string& entryText, ServerFeedback& feedback) {
    const size_t first = entryText.find(u',');
    if (first == std::u16string::npos || first + 1 >= entryText.size()) return false;
    const size_t second = entryText.find(u',', first + 1);
    if (second == std::u16string::npos || second + 1 >= entryText.size()) return false;
    const size_t third = entryText.find(u',', second + 1);
    if (third == std::u16string::npos) return false;

    ServerFeedback parsed;
    parsed.width = ParseLeadingNumber(entryText.substr(0, first)).value;
    parsed.height = ParseLeadingNumber(entryText.substr(first + 1, second - first - 1)).value;
    parsed.third = ParseLeadingNumber(entryText.substr(second + 1, third - second - 1)).value;
    parsed.text = entryText.substr(third + 1);

    if (parsed.text.compare(0, kSourcePrefixLength, kSourcePrefix) == 0) {
        // The prefix and the closing character; a text that is only the prefix has nothing left.
        const size_t wrapped = kSourcePrefixLength + 1;
        parsed.text = parsed.text.size() >= wrapped
                          ? parsed.text.substr(kSourcePrefixLength, parsed.text.size() - wrapped)
                          : std::u16string();
    }
    if (!IsAcceptedSide(parsed.width) || !IsAcceptedSide(parsed.height)) return false;
    if (parsed.text.empty() || parsed.text.size() > kMaxFeedbackText) return false;
    feedback = std::move(parsed);
    return true;
}

}  // namespace pl
