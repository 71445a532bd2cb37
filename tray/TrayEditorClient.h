#pragma once
// What the tray's "Start writing" and dictionary commands ask of the manager's own text document
// handler: open the editor with a text, and open the dictionary window. The handler (with its client
// proxy to the editor server) is a component of its own; a manager without one cannot open either.

#include <windows.h>

#include <string>

namespace pl {

class TrayEditorClient {
public:
    virtual ~TrayEditorClient() = default;
    // The editor with text (empty, or the sample text), no target window, notify as its notify window.
    virtual bool ShowPLWindow(const std::wstring& text, HWND notify) = 0;
    virtual HRESULT OpenDictionaryWindow(const std::wstring& word, const std::wstring& translation, HWND parent) = 0;
};

}  // namespace pl
