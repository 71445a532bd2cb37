#include "common/textdoc/TextDocHandler.h"

#include <docobj.h>
#include <mshtml.h>

#include <algorithm>

#include "common/clipboard/ClipboardBackup.h"
#include "common/clipboard/ClipboardText.h"
#include "common/framework/ComPtr.h"
#include "common/services/Log.h"
#include "common/services/WindowUtils.h"

namespace pl {

namespace {

const wchar_t kOfficeSuiteExe[] = L"soffice.bin";
const wchar_t kOutlookExe[] = L"OUTLOOK.EXE";
const wchar_t kHtmlServerClass[] = L"Internet Explorer_Server";
const wchar_t kTooLongText[] =
    L"The maximum size for enrichment is 3,000 characters. Please reduce your selection and try again.";

TextDocHandler::KeyEventFn g_keyEvent = nullptr;

void WINAPI SystemKeyEvent(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo) {
    keybd_event(virtualKey, scanCode, flags, extraInfo);
}

void PressKey(BYTE virtualKey, BYTE scanCode, DWORD flags) {
    (g_keyEvent ? g_keyEvent : &SystemKeyEvent)(virtualKey, scanCode, flags, 0);
}

unsigned Hex(const void* value) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(value)); }

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

std::wstring ExecutablePath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, std::min<DWORD>(length, MAX_PATH));
}

// The executable's file name, lower-cased. (Computed here: the hook library that runs this code in
// every application must not pull in the shell's library for it.)
bool InOfficeSuite() {
    const std::wstring path = ExecutablePath();
    const size_t slash = path.find_last_of(L'\\');
    return LowerAscii(slash == std::wstring::npos ? path : path.substr(slash + 1)) == kOfficeSuiteExe;
}

}  // namespace

TextDocHandler::TextDocHandler() = default;

TextDocHandler::TextDocHandler(bool useSingleton) : clientProxy_(useSingleton) {}

TextDocHandler::~TextDocHandler() {
    clientProxy_.ShutdownEmbeddedServer();
    clientProxy_.DestroyWindow();
    clientProxy_.SetListener(nullptr);
}

TextDocHandler::KeyEventFn TextDocHandler::SetKeyEventForTesting(KeyEventFn keyEvent) {
    const KeyEventFn previous = g_keyEvent;
    g_keyEvent = keyEvent;
    return previous;
}

bool TextDocHandler::ShowPLWindow() {
    if (text_ == L"C" || text_ == L"c") return false;
    if (text_.size() > kMaxTextLength) {
        MessageBoxW(nullptr, kTooLongText, L"Penlark", MB_ICONWARNING);
        resultText_ = text_;
        return false;
    }
    applied_ = false;
    foregroundAtCheck_ = GetForegroundWindow();
    const HWND parent = targetWnd_ ? GetProcessRootParent(targetWnd_) : nullptr;
    clientProxy_.SetListener(this);
    const HRESULT result = clientProxy_.CheckText(parent, notifyWnd_, text_);
    if (result != S_OK) {
        LogMessage(LogError, LogHook, L"EngineClientProxy.CheckText failed with error %#x", static_cast<unsigned>(result));
        // No editor of ours will send its outcome: the listener link ends here.
        clientProxy_.SetListener(nullptr);
        return false;
    }
    return true;
}

void TextDocHandler::ReadEditorResult() {
    std::wstring editorText;
    if (SUCCEEDED(clientProxy_.GetEditorText(editorText)) && !editorText.empty()) {
        resultText_ = editorText;
    } else {
        resultText_ = text_;
    }
}

BOOL TextDocHandler::ApplyUserChanges() {
    LogMessage(LogDebug, LogDocument, L"Applying user changes to text document");
    ReadEditorResult();
    if (!applied_) {
        if (InOfficeSuite()) {
            // That application takes a paste only once the editor has closed (OnEditorClosed).
            ActivateWindow(targetWnd_, false);
            EnableWindow(targetWnd_, TRUE);
            SetFocus(targetWnd_);
        } else {
            PasteResult();
        }
    }
    applied_ = true;
    return TRUE;
}

void TextDocHandler::OnEditorClosed(int code) {
    if (code == 2) {
        resultText_ = text_;
        // The selection the capture left collapses; without a target there is nothing to move in, and
        // the keys would go to whatever window is in front.
        if (targetWnd_) PressRightArrow();
    }
    if (code == 1 && InOfficeSuite()) PasteResult();
    clientProxy_.SetListener(nullptr);
    if (clientProxy_.IsEditorOpen() && clientProxy_.UsesSingleton()) clientProxy_.CloseEditor();
}

HWND TextDocHandler::PasteFocusWindow() const {
    return ExecutablePath().find(kOutlookExe) != std::wstring::npos ? foregroundAtCheck_ : targetWnd_;
}

bool TextDocHandler::PasteResult() {
    if (!targetWnd_) return true;
    if (!keeper_) {
        LogMessage(LogError, LogHook, L"The paste into %#x has no keeper of the user's clipboard; abandoned",
                   Hex(targetWnd_));
        return false;
    }
    ClipboardBackup& backup = keeper_->Backup();
    // The user's clipboard is saved before the result replaces it, or the result does not go in: a
    // paste must not cost the user the clipboard.
    if (!backup.IsSaved() && !backup.Save()) {
        LogMessage(LogError, LogHook, L"The clipboard could not be saved; the result is not pasted");
        return false;
    }
    const bool set = SetClipboardText(backup, resultText_);
    LogMessage(LogDebug, LogHook, L"%s '%s' to clipboard!", set ? L"Successfully set" : L"Failed to set",
               resultText_.substr(0, 64).c_str());
    if (!set) {
        // Pasting now would paste whatever the clipboard holds instead of the result.
        keeper_->PasteOver();
        return false;
    }

    const HWND focusWindow = PasteFocusWindow();
    ActivateWindow(focusWindow, false);
    EnableWindow(targetWnd_, TRUE);
    if (!SetFocus(focusWindow)) {
        LogMessage(LogError, LogHook, L"Failed to SetFocus(%#x) with %d", Hex(focusWindow),
                   static_cast<int>(GetLastError()));
    }
    const std::wstring className = GetWindowClassName(targetWnd_);
    LogMessage(LogDebug, LogHook, L"Focused class name = '%s'", className.c_str());

    // The keys go to whatever window has the keyboard: only the target may get them.
    const HWND foreground = GetForegroundWindow();
    const HWND focus = GetFocus();
    if (!focusWindow || foreground != GetAncestor(focusWindow, GA_ROOT) || focus != focusWindow) {
        LogMessage(LogError, LogHook,
                   L"The paste is abandoned: %#x is not the foreground and focus window (foreground %#x, focus %#x)",
                   Hex(focusWindow), Hex(foreground), Hex(focus));
        keeper_->PasteOver();
        return false;
    }

    if (className == kHtmlServerClass) {
        const bool pasted = PasteThroughDocument();
        keeper_->PasteOver();
        return pasted;
    }
    PressKey(VK_CONTROL, 0, 0);
    PressKey('V', 0, 0);
    PressKey('V', 0, KEYEVENTF_KEYUP);
    PressKey(VK_CONTROL, 0, KEYEVENTF_KEYUP);
    LogMessage(LogDebug, LogHook, L"Just pasted text using ctrl+v to focused window %#x", Hex(GetFocus()));
    keeper_->PasteKeysSent();
    return true;
}

bool TextDocHandler::PasteThroughDocument() {
    ComPtr<IHTMLDocument2> document;
    document.Attach(GetHtmlDocumentFromWindow(targetWnd_));
    if (!document) {
        LogMessage(LogError, LogHook, L"No document in window %#x; the result is not pasted", Hex(targetWnd_));
        return false;
    }
    ComPtr<IOleCommandTarget> commands;
    if (FAILED(document.As(commands)) || !commands) {
        LogMessage(LogError, LogHook, L"The document of window %#x takes no commands; the result is not pasted",
                   Hex(targetWnd_));
        return false;
    }
    const HRESULT result = commands->Exec(nullptr, OLECMDID_PASTE, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
    LogMessage(LogDebug, LogHook, L"Just pasted text using the html dom (hr=%#x)", static_cast<unsigned>(result));
    return SUCCEEDED(result);
}

void TextDocHandler::PressRightArrow() {
    PressKey(VK_RIGHT, kRightArrowScanCode, 0);
    PressKey(VK_RIGHT, kRightArrowScanCode, KEYEVENTF_KEYUP);
}

int TextDocHandler::EnumerateWords(EnumerateWordsCallback callback, void* user) {
    for (const auto& word : wordList_) {
        if (!callback(word.first.c_str(), word.second, user)) return 0;
    }
    return 1;
}

void TextDocHandler::SetText(const wchar_t* text) {
    text_ = text ? text : L"";
    wordList_.clear();
}

}  // namespace pl
