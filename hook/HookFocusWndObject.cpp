#include "hook/HookFocusWndObject.h"

#include "common/services/Log.h"

namespace pl {

bool HookFocusWndObject::IsEditorOpenFor(HWND) { return false; }

bool HookFocusWndObject::CheckText(HWND target, const std::wstring& text) {
    LogMessage(LogDebug, LogHook, L"Captured %d units of window %#x: '%s'", static_cast<int>(text.size()),
               static_cast<unsigned>(reinterpret_cast<UINT_PTR>(target)), text.substr(0, 64).c_str());
    return false;
}

}  // namespace pl
