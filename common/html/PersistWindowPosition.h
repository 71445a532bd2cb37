#pragma once
// The window under every HTML window: it bears the class "Penlark class" (which every HTML window of
// the system has, and which the hook library never treats as a target), remembers its rectangle per
// window kind under the current user's "SOFTWARE\Penlark\<key name>" (REG_DWORD "top", "bottom",
// "left", "right", screen coordinates), keeps a minimum size while the user drags a border, and can
// toggle between its own rectangle and the whole work area.
//
// The creating window sets the key name, the default rectangle and the minimum size before it creates
// the window. An empty key name stores nothing. Registry failures are silent: a missing or unusable
// stored rectangle gives the default, a failed store is ignored.

#include <windows.h>

#include <string>

#include "common/framework/Window.h"

namespace pl {

class PersistWindowPosition : public WindowBase {
public:
    static const DWORD kDefaultStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

    // Registers the window class (again, when needed).
    PersistWindowPosition();
    ~PersistWindowPosition() override;

    // A window of class "Penlark class". rect null: CW_USEDEFAULT.
    HWND CreateHtmlWindow(HWND parent, const RECT* rect, const wchar_t* title, DWORD style = kDefaultStyle,
                          DWORD exStyle = 0);

    void SetPersistenceKey(const std::wstring& keyName) { keyName_ = keyName; }
    const std::wstring& PersistenceKey() const { return keyName_; }
    void SetDefaultRect(const RECT& rect) { defaultRect_ = rect; }
    void SetMinimumSize(int width, int height);

    // The stored rectangle when it is usable (true); otherwise rect becomes the default, fitted to the
    // work area, which is stored too (false). A missing coordinate leaves that one of rect as given.
    bool LoadWindowRect(RECT& rect);
    // Writes the rectangle, creating the key when needed; nothing for an empty key name.
    void SaveWindowRect(const RECT& rect);
    // Between the whole work area and the rectangle the window had before. True.
    bool ToggleMaximize();
    bool IsMaximized() const { return maximized_; }

    bool IsRectUsable(const RECT& rect) const;
    // The default rectangle, shortened (not moved) to the work area.
    void GetDefaultRect(RECT& rect) const;

protected:
    // WM_SIZING keeps the minimum size; WM_CLOSE stores the rectangle and is left unhandled, so the
    // close goes on.
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Stores the rectangle the window has (the one before ToggleMaximize, while toggled).
    void OnClose();
    void OnSizing(RECT& dragged) const;

private:
    std::wstring KeyPath() const;

    std::wstring keyName_;
    RECT defaultRect_ = {};
    int minWidth_ = 0;
    int minHeight_ = 0;
    bool maximized_ = false;
    RECT restoreRect_ = {};
};

// The desktop work area (SPI_GETWORKAREA).
RECT GetDesktopWorkArea();

}  // namespace pl
