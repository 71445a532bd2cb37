#pragma once
// The text of the editable element under a screen point, found through Active Accessibility.

#include <windows.h>
#include <oleacc.h>

#include <cstddef>
#include <string>

namespace pl {

struct AccessibleSearchLimits {
    // How far below the object at the point the search descends.
    size_t maxDepth = 16;
    // How many accessible objects it looks at in all: a large tree (a web page, a long list) must not
    // hold the application's thread.
    size_t maxObjects = 500;
};

// The accessible object at the point and the text that FindTextElement finds from it. Runs on a
// thread where COM is initialised.
std::wstring GetTextAtPoint(POINT point, const AccessibleSearchLimits& limits = AccessibleSearchLimits());

// The value of the element (object, child) when the object has no children and the element is a text
// element (ROLE_SYSTEM_TEXT); otherwise the value of the first text element found depth-first below
// the object, within the limits. Empty when there is none.
std::wstring FindTextElement(IAccessible* object, const VARIANT& child,
                             const AccessibleSearchLimits& limits = AccessibleSearchLimits());

}  // namespace pl
