#pragma once
// What the engine asks of the desktop and the rest of the process: message boxes, statistics, the
// resident program's windows, raising windows, the protected-mode test, Notepad. The default host does the real
// thing; tests put in a host that records, so no message box ever waits for a person during a test run.

#include <windows.h>

#include <string>

namespace pl {

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // MessageBoxW; returns the button pressed.
    virtual int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
    // The script error box: shown only when "DebugJScript" is set.
    virtual void ShowJScriptErrorBox(const std::wstring& text, const std::wstring& caption);
    virtual void AddStatistic(const std::wstring& eventText);
    // The manager window titled "How to use Penlark", or null.
    virtual HWND FindResidentWindow();
    virtual void ActivateRootWindow(HWND window);
    virtual bool IsIEProtectedMode();
    virtual bool IsSingletonEditorEnabled();
    // The tray window of the resident program (class "PLTRAY", titled "PlTrayWnd"), or null.
    virtual HWND FindTrayWindow();
    // Notepad with the text (a template the page asked for).
    virtual bool OpenTextInNotepad(const std::wstring& text);
    // The user's browser with a web page (ShellExecuteW "open"); what ShellExecuteW returned, 32 or
    // less on failure.
    virtual int OpenInBrowser(const std::wstring& url);
};

// The host the engine object uses; the default one unless a test set another.
EngineHost& CurrentEngineHost();
// Null restores the default host. The caller keeps the host alive while it is set.
void SetEngineHost(EngineHost* host);

}  // namespace pl
