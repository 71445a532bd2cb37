// The feedback text of a type-9 entry.
#include "engine/core/ServerFeedback.h"
#include "engine/core/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pl;
    const std::u16string text = FuzzText(data, size);
    ServerFeedback feedback;
    if (!ParseServerFeedback(text, feedback)) return 0;
    FuzzCheck(feedback.width >= 1 && feedback.width <= kMaxFeedbackSide);
    FuzzCheck(feedback.height >= 1 && feedback.height <= kMaxFeedbackSide);
    FuzzCheck(!feedback.text.empty() && feedback.text.size() <= kMaxFeedbackText);
    FuzzCheck(text.find(feedback.text) != std::u16string::npos);
    return 0;
}
