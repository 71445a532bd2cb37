#pragma once
// What the resident program asks of its own text document handler: open the editor for "Start writing"
// (the sample text or an empty one) and the dictionary window, take the editor's result when the user
// applies it and when the editor closes, and end with the manager. The handler (with its client proxy
// to the editor server) is a component of its own; a manager without one cannot open either window.

#include <windows.h>

#include <string>

namespace pl {

class TrayEditorClient {
public:
    virtual ~TrayEditorClient() = default;
    // The editor with text (empty, or the sample text), no target window, notify as its notify window.
    virtual bool ShowPLWindow(const std::wstring& text, HWND notify) = 0;
    virtual HRESULT OpenDictionaryWindow(const std::wstring& word, const std::wstring& translation, HWND parent) = 0;
    // WM_PL_APPLY_CHANGES: the editor's text becomes the result (the unchanged text when it gives none).
    virtual void ReadEditorResult() = 0;
    // WM_PL_EDITOR_CLOSED with its code (1 accepted, 2 rejected): the handler finishes; ResultText is
    // then what the user kept.
    virtual void OnEditorClosed(int code) = 0;
    virtual std::wstring ResultText() const = 0;
    // The manager's shutdown: the handler's client proxy ends (its embedded server, then its window).
    virtual void Shutdown() = 0;
};

}  // namespace pl
