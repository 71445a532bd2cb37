#include "testing/dialogwatcher/DialogWatcher.h"

#include "testing/support/Pump.h"

namespace pltest {
namespace {

const UINT kSendTimeoutMs = 5000;
const DWORD kPollMs = 20;

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    const int length = GetClassNameW(window, name, 64);
    return std::wstring(name, length > 0 ? length : 0);
}

// WM_GETTEXT, since GetWindowText does not read the controls of another process.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length)) {
        return std::wstring();
    }
    std::vector<wchar_t> buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied)) {
        return std::wstring();
    }
    return std::wstring(buffer.data(), copied < buffer.size() ? copied : buffer.size() - 1);
}

// Serves what other threads send to this one while it waits (a dialog owned by one of its windows
// disables that window with a sent message), looking again every kPollMs.
bool WaitUntil(DWORD timeoutMs, const std::function<bool()>& condition) {
    pltest::PumpOptions options;
    options.pollMs = kPollMs;
    return pltest::PumpUntil(condition, timeoutMs, options);
}

struct Search {
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    if (!IsWindowVisible(window) || ClassOf(window) != L"#32770") return TRUE;
    wchar_t caption[512] = {};
    GetWindowTextW(window, caption, 512);  // a top-level caption is read without a message
    if (*search->caption != caption) return TRUE;
    search->found = window;
    return FALSE;
}

struct ChildList {
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM parameter) {
    reinterpret_cast<ChildList*>(parameter)->windows.push_back(window);
    return TRUE;
}

std::vector<HWND> ChildrenOf(HWND dialog) {
    ChildList list;
    EnumChildWindows(dialog, CollectChild, reinterpret_cast<LPARAM>(&list));
    return list.windows;
}

bool IsPushButton(HWND window) {
    if (lstrcmpiW(ClassOf(window).c_str(), L"Button") != 0) return false;
    const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

HWND FindDialogByCaption(const std::wstring& caption, DWORD timeoutMs) {
    Search search{&caption, nullptr};
    WaitUntil(timeoutMs, [&] {
        EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

std::wstring ReadDialogText(HWND dialog) {
    for (HWND child : ChildrenOf(dialog)) {
        if (lstrcmpiW(ClassOf(child).c_str(), L"Static") != 0) continue;
        const LONG type = GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK;
        if (type == SS_ICON || type == SS_BITMAP) continue;
        const std::wstring text = TextOf(child);
        if (!text.empty()) return text;
    }
    return std::wstring();
}

std::vector<DialogButton> ListDialogButtons(HWND dialog) {
    std::vector<DialogButton> buttons;
    for (HWND child : ChildrenOf(dialog)) {
        if (GetParent(child) != dialog || !IsWindowVisible(child) || !IsPushButton(child)) continue;
        buttons.push_back(DialogButton{child, GetDlgCtrlID(child), TextOf(child)});
    }
    return buttons;
}

bool PressDialogButton(HWND dialog, int buttonId, PressMethod method) {
    const HWND button = GetDlgItem(dialog, buttonId);
    if (!button) return false;
    if (method == PressMethod::Command) {
        return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != FALSE;
    }
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &ignored) != 0;
}

bool PressDialogButtonByLabel(HWND dialog, const std::wstring& label, PressMethod method) {
    for (const DialogButton& button : ListDialogButtons(dialog)) {
        if (lstrcmpiW(WithoutMnemonics(button.text).c_str(), WithoutMnemonics(label).c_str()) == 0) {
            return PressDialogButton(dialog, button.id, method);
        }
    }
    return false;
}

bool WaitForWindowToClose(HWND window, DWORD timeoutMs) {
    return WaitUntil(timeoutMs, [&] { return !IsWindow(window); });
}

std::wstring WithoutMnemonics(const std::wstring& text) {
    std::wstring plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&') {
            ++i;  // drop the mark, keep what it marks ("&&" keeps one '&')
            if (i == text.size()) break;
        }
        plain += text[i];
    }
    return plain;
}

}  // namespace pltest
