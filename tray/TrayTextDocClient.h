#pragma once
// The manager's own text document handler behind TrayEditorClient: "Start writing" opens the editor on
// the sample or an empty text with no target window (nothing is pasted; the manager takes the result),
// and the dictionary command opens the dictionary window through the same client proxy. One handler
// serves the manager's whole life, so a second "Start writing" while the editor is open is the same
// client asking again (the editor comes to the front) rather than another application.

#include <memory>

#include "common/textdoc/TextDocHandler.h"
#include "tray/TrayEditorClient.h"

namespace pl {

class TrayTextDocClient : public TrayEditorClient {
public:
    TrayTextDocClient();
    bool ShowPLWindow(const std::wstring& text, HWND notify) override;
    HRESULT OpenDictionaryWindow(const std::wstring& word, const std::wstring& translation, HWND parent) override;
    void ReadEditorResult() override;
    void OnEditorClosed(int code) override;
    std::wstring ResultText() const override;
    void Shutdown() override;

private:
    std::unique_ptr<TextDocHandler> handler_;
};

}  // namespace pl
