#pragma once
// The floating button the user sees: the shared window (common/floatbutton) in its in-application
// build, made by the hook library on the application's user-interface thread for the focus-window
// object that holds it (HookFocusWndObject). Its page comes from the html folder beside the library.
//
// Tests of the library in their own process set where new buttons find their page and what they ask of
// the program (the manager window, the statistics, the key press).

#include <windows.h>

#include <string>

#include "common/floatbutton/FloatButtonHtmlWindow.h"
#include "common/framework/ComPtr.h"

namespace pl {

// A new button with one reference (the caller's); null when memory fails.
ComPtr<FloatButtonHtmlWindow> CreateHookFloatButton();

struct HookFloatButtonSettings {
    std::wstring pageFolder;  // empty: the library's html folder
    FloatButtonServices services;
};
// What buttons made from now on get (set on the buttons' thread); the default settings restore the real ones.
void SetHookFloatButtonSettings(const HookFloatButtonSettings& settings);

}  // namespace pl
