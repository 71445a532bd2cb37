#include "hook/core/TypingRules.h"

namespace pl {
namespace typingrules {

namespace {

bool IsSentenceSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u00A0'; }

size_t LeadingSpace(const std::u16string& text) {
    size_t begin = 0;
    while (begin < text.size() && IsSentenceSpace(text[begin])) ++begin;
    return begin;
}

size_t EndWithoutTrailingSpace(const std::u16string& text) {
    size_t end = text.size();
    while (end > 0 && IsSentenceSpace(text[end - 1])) --end;
    return end;
}

}  // namespace

SentenceKey JudgeSentenceKey(uint32_t virtualKey, bool keyDown, bool shift, bool ctrl) {
    if (ctrl) return SentenceKey::None;
    switch (virtualKey) {
    case kKeyPeriod:
        if (shift) return SentenceKey::None;
        return keyDown ? SentenceKey::Wait : SentenceKey::Act;
    case kKeySlash:
        if (!shift) return SentenceKey::None;
        return keyDown ? SentenceKey::Wait : SentenceKey::Act;
    case kKeyEnter:
        return keyDown ? SentenceKey::Act : SentenceKey::Wait;
    default:
        return SentenceKey::None;
    }
}

bool IsFloatButtonTypingKey(uint32_t virtualKey) {
    return (virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z') || virtualKey == 32 ||
           virtualKey == 37 || virtualKey == 38 || virtualKey == 40 || virtualKey == kKeyTrigger;
}

bool IsLargeEnoughForFloatButton(long clientWidth, long clientHeight) {
    return clientWidth >= kFloatButtonMinClientSize && clientHeight >= kFloatButtonMinClientSize;
}

std::u16string TrimSentence(const std::u16string& text) {
    const size_t end = EndWithoutTrailingSpace(text);
    const size_t begin = LeadingSpace(text);
    return begin >= end ? std::u16string() : text.substr(begin, end - begin);
}

bool MayContinuePreviousSentence(const std::u16string& trimmed) {
    return !trimmed.empty() && trimmed[0] >= u'a' && trimmed[0] <= u'z';
}

std::u16string SentenceForNotifier(const std::u16string& sentence, const std::u16string& previous) {
    const std::u16string trimmed = TrimSentence(sentence);
    if (!MayContinuePreviousSentence(trimmed)) return trimmed;
    const std::u16string before = TrimSentence(previous);
    // No previous sentence: nothing to continue.
    if (before.empty() || before.find(u'\a') != std::u16string::npos) return trimmed;
    const char16_t last = before.back();
    if (last == u'.' || last == u'?' || last == u'!' || last == u';') return trimmed;
    return previous.substr(LeadingSpace(previous)) + sentence.substr(0, EndWithoutTrailingSpace(sentence));
}

}  // namespace typingrules
}  // namespace pl
