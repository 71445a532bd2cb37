#pragma once
// The server feedback carried by an entry of type 9: "width,height,third,text", where a text of the
// form src="address" stands for the bare address. The editor shows it in a box of that size, so the
// size and the text are checked before anyone uses them.

#include <cstdint>
#include <string>

namespace pl {

struct ServerFeedback {
    int32_t width = 0;
    int32_t height = 0;
    int32_t third = 0;  // kept, not used
    std::u16string text;
};

// Accepted sizes, in pixels, and the longest accepted text.
const int32_t kMaxFeedbackSide = 4096;
const size_t kMaxFeedbackText = 9999;

// False when the text lacks its three commas (with something after the first and the second), when
// width or height is outside 1..kMaxFeedbackSide, or when the text is empty or longer than
// kMaxFeedbackText once the src="..." wrapping is taken off.
bool ParseServerFeedback(const std::u16string& entryText, ServerFeedback& feedback);

}  // namespace pl
