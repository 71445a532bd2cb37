#include "tray/TrayTextDocClient.h"

namespace pl {

TrayTextDocClient::TrayTextDocClient() : handler_(new TextDocHandler) {}

bool TrayTextDocClient::ShowPLWindow(const std::wstring& text, HWND notify) {
    if (!handler_) return false;
    handler_->SetCheckText(text);
    handler_->SetTargetWindow(nullptr);
    handler_->SetNotifyWindow(notify);
    return handler_->ShowPLWindow();
}

HRESULT TrayTextDocClient::OpenDictionaryWindow(const std::wstring& word, const std::wstring& translation,
                                                HWND parent) {
    if (!handler_) return E_FAIL;
    return handler_->ClientProxy().OpenDictionaryWindow(word, translation, parent);
}

void TrayTextDocClient::ReadEditorResult() {
    if (handler_) handler_->ReadEditorResult();
}

void TrayTextDocClient::OnEditorClosed(int code) {
    if (handler_) handler_->OnEditorClosed(code);
}

std::wstring TrayTextDocClient::ResultText() const { return handler_ ? handler_->ResultText() : std::wstring(); }

void TrayTextDocClient::Shutdown() {
    // The handler's end: its proxy's embedded server, then its window, while the manager's thread still
    // serves messages.
    handler_.reset();
}

}  // namespace pl
