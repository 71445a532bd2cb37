#pragma once
// The platform-free rules of the translator text hook: how a request's point is read, which
// applications need the copy pressed twice, and how long a copied text may be.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pl {

// A copied text longer than this is refused (the translator asks for words and phrases).
const size_t kMaxTranslateTextUnits = 10000;

struct ScreenPoint {
    int x;
    int y;
};

// The screen point a request carries in its lParam: x in the low word, y in the high word, each a
// signed 16-bit number (a monitor left of or above the primary one has negative coordinates).
ScreenPoint ScreenPointFromLParam(uint32_t lParam);

// The lower-case executable name of an application whose first simulated copy is often lost: Firefox,
// Thunderbird (any name starting "thunde") and PowerPoint get the copy pressed a second time.
bool NeedsSecondCopy(const std::u16string& lowerCaseExecutableName);

}  // namespace pl
