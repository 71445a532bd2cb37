#include "common/html/PersistWindowPosition.h"

#include "common/html/core/WindowRect.h"
#include "common/services/Registry.h"
#include "common/win/ScopedHandles.h"
#include "common/wire/WireProtocol.h"

namespace pl {
namespace {

const wchar_t* const kCoordinateNames[] = {L"top", L"bottom", L"left", L"right"};

LONG* Coordinates(RECT& rect, int index) {
    switch (index) {
    case 0: return &rect.top;
    case 1: return &rect.bottom;
    case 2: return &rect.left;
    default: return &rect.right;
    }
}

WindowRect ToWindowRect(const RECT& rect) {
    WindowRect result;
    result.left = rect.left;
    result.top = rect.top;
    result.right = rect.right;
    result.bottom = rect.bottom;
    return result;
}

RECT ToRect(const WindowRect& rect) {
    RECT result;
    result.left = rect.left;
    result.top = rect.top;
    result.right = rect.right;
    result.bottom = rect.bottom;
    return result;
}

WorkAreaSize WorkArea() {
    const RECT area = GetDesktopWorkArea();
    WorkAreaSize size;
    size.width = area.right - area.left;
    size.height = area.bottom - area.top;
    return size;
}

const REGSAM kKeyAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;

}  // namespace

RECT GetDesktopWorkArea() {
    RECT area = {};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
        area.right = GetSystemMetrics(SM_CXSCREEN);
        area.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    return area;
}

PersistWindowPosition::PersistWindowPosition() { RegisterWindowClass(wire::peer::kHtmlWindowClass); }

PersistWindowPosition::~PersistWindowPosition() = default;

HWND PersistWindowPosition::CreateHtmlWindow(HWND parent, const RECT* rect, const wchar_t* title, DWORD style,
                                             DWORD exStyle) {
    return Create(wire::peer::kHtmlWindowClass, title, style, exStyle, parent, rect);
}

void PersistWindowPosition::SetMinimumSize(int width, int height) {
    minWidth_ = width;
    minHeight_ = height;
}

std::wstring PersistWindowPosition::KeyPath() const { return std::wstring(kProductKey) + L"\\" + keyName_; }

bool PersistWindowPosition::LoadWindowRect(RECT& rect) {
    const ScopedKey key = keyName_.empty() ? ScopedKey()
                                           : OpenScopedKey(HKEY_CURRENT_USER, KeyPath().c_str(), kKeyAccess);
    if (key) {
        for (int i = 0; i < 4; ++i) {
            DWORD value = 0;
            DWORD size = sizeof(value);
            DWORD type = 0;
            if (RegQueryValueExW(key.Get(), kCoordinateNames[i], nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                 &size) == ERROR_SUCCESS &&
                size == sizeof(value)) {
                *Coordinates(rect, i) = static_cast<LONG>(value);
            }
        }
        if (IsRectUsable(rect)) return true;
    }
    GetDefaultRect(rect);
    SaveWindowRect(rect);
    return false;
}

void PersistWindowPosition::SaveWindowRect(const RECT& rect) {
    if (keyName_.empty()) return;
    const std::wstring path = KeyPath();
    ScopedKey key = OpenScopedKey(HKEY_CURRENT_USER, path.c_str(), kKeyAccess);
    if (!key) {
        HKEY created = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kKeyAccess, nullptr,
                            &created, nullptr) != ERROR_SUCCESS) {
            return;
        }
        key.Reset(created);
    }
    RECT copy = rect;
    for (int i = 0; i < 4; ++i) {
        const DWORD value = static_cast<DWORD>(*Coordinates(copy, i));
        RegSetValueExW(key.Get(), kCoordinateNames[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value));
    }
}

bool PersistWindowPosition::IsRectUsable(const RECT& rect) const {
    return pl::IsRectUsable(ToWindowRect(rect), minWidth_, minHeight_, WorkArea());
}

void PersistWindowPosition::GetDefaultRect(RECT& rect) const {
    rect = ToRect(FitRectToWorkArea(ToWindowRect(defaultRect_), WorkArea()));
}

bool PersistWindowPosition::ToggleMaximize() {
    const HWND window = Handle();
    if (maximized_) {
        MoveWindow(window, restoreRect_.left, restoreRect_.top, restoreRect_.right - restoreRect_.left,
                   restoreRect_.bottom - restoreRect_.top, TRUE);
        maximized_ = false;
    } else {
        GetWindowRect(window, &restoreRect_);
        const RECT area = GetDesktopWorkArea();
        MoveWindow(window, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        maximized_ = true;
    }
    return true;
}

void PersistWindowPosition::OnClose() {
    if (maximized_) {
        SaveWindowRect(restoreRect_);
        return;
    }
    RECT current = {};
    if (GetWindowRect(Handle(), &current)) SaveWindowRect(current);
}

void PersistWindowPosition::OnSizing(RECT& dragged) const {
    dragged = ToRect(EnforceMinimumSize(ToWindowRect(dragged), minWidth_, minHeight_));
}

bool PersistWindowPosition::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result) {
    switch (message) {
    case WM_SIZING:
        if (lParam) OnSizing(*reinterpret_cast<RECT*>(lParam));
        result = TRUE;
        return true;
    case WM_CLOSE:
        OnClose();
        return false;
    default:
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}

}  // namespace pl
