#include "translatorhook/TextCapture.h"

#include "common/clipboard/ClipboardText.h"
#include "common/core/BoundaryGuard.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "translatorhook/AccessibleText.h"
#include "translatorhook/core/CaptureRules.h"

namespace pl {

namespace {

const wchar_t kTranslatorKey[] = L"SOFTWARE\\PenlarkTolvane";
const BYTE kRightArrowScanCode = 158;
const DWORD kRestoreRetryDelayMs = 500;
// The queue is served until it is empty, but never longer than this many messages: a window that
// keeps invalidating itself would otherwise hold the loop forever.
const int kMaxPumpedMessages = 1000;

std::wstring LowerCaseExecutableName() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    std::wstring name(path, length);
    name.erase(0, name.find_last_of(L"\\/") + 1);
    if (!name.empty()) CharLowerBuffW(&name[0], static_cast<DWORD>(name.size()));
    return name;
}

void WarnWhenOutlookPreview(HWND target, const std::wstring& process) {
    wchar_t className[8] = {};
    if (GetClassNameW(target, className, 8) == 0 || lstrcmpW(className, L"_WwG") != 0) return;
    if (process != L"outlook.exe") return;
    DWORD useOutlookApis = 1;
    ReadRegistryDword(HKEY_CURRENT_USER, kTranslatorKey, L"UseOutlookAPIs", useOutlookApis);
    if (useOutlookApis == 0) return;
    LogMessage(LogWarning, LogHook,
               L"Penlark failed to check your text using Outlook specific features (user might have pressed f2 on "
               L"the preview pane). Reverting to default text checking");
}

void PressKey(BYTE key, BYTE scanCode) {
    keybd_event(key, scanCode, 0, 0);
    keybd_event(key, scanCode, KEYEVENTF_KEYUP, 0);
}

void PressCopy() {
    keybd_event(VK_CONTROL, 0, 0, 0);
    PressKey('C', 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

// Serves the messages waiting in this thread's queue, so that the target handles the copy now.
void PumpWaitingMessages() {
    MSG message;
    for (int served = 0; served < kMaxPumpedMessages && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++served) {
        if (message.message == WM_QUIT) {
            // The application's own loop must still see it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Puts the user's clipboard back, with one more attempt when another program holds the clipboard.
// A backup that still cannot be restored keeps the content for the next request.
bool RestoreUserClipboard(ClipboardBackup& backup) {
    if (backup.Restore() || !backup.IsSaved()) return true;
    Sleep(kRestoreRetryDelayMs);
    if (backup.Restore() || !backup.IsSaved()) return true;
    LogMessage(LogError, LogHook, L"Failed to restore the clipboard with error %d", static_cast<int>(GetLastError()));
    return false;
}

class RestoreOnExit {
public:
    explicit RestoreOnExit(ClipboardBackup& backup) : backup_(backup) {}
    ~RestoreOnExit() {
        // Only the log line can throw; the restore itself has happened or is kept for later.
        GuardBoundary(false, [&] { return backup_.IsSaved() && RestoreUserClipboard(backup_); });
    }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    ClipboardBackup& backup_;
};

enum class CopyOutcome {
    Text,                  // the copy gave a text
    NoText,                // nothing was copied (or nothing could be, with the user's clipboard kept)
    ClipboardUnavailable,  // the clipboard could not be read after the copy
};

CopyOutcome CopySelection(ClipboardBackup& backup, const std::wstring& process, std::wstring& copied) {
    // Content that an earlier request could not put back goes back first.
    if (backup.IsSaved() && !RestoreUserClipboard(backup)) return CopyOutcome::NoText;
    // Without a backup the clipboard is not touched: emptying it would lose the user's content.
    if (!backup.Save()) {
        LogMessage(LogWarning, LogHook, L"The clipboard could not be saved; the selection is not copied");
        return CopyOutcome::NoText;
    }
    RestoreOnExit restore(backup);
    if (!ClearClipboard(backup)) {
        // What the clipboard holds now is the user's content, not a copy: it must not be answered.
        LogMessage(LogError, LogHook, L"ForceEmptyClipboard FAILED!!!");
        return CopyOutcome::NoText;
    }
    PressCopy();
    PumpWaitingMessages();
    if (pl::NeedsSecondCopy(pl::ToU16(process))) {
        PressCopy();
        PumpWaitingMessages();
    }
    if (!ReadClipboardText(copied)) return CopyOutcome::ClipboardUnavailable;
    return copied.empty() ? CopyOutcome::NoText : CopyOutcome::Text;
}

}  // namespace

std::wstring CaptureSelectedText(const TranslateRequest& request, ClipboardBackup& backup) {
    const std::wstring process = LowerCaseExecutableName();
    WarnWhenOutlookPreview(request.target, process);

    std::wstring copied;
    switch (CopySelection(backup, process, copied)) {
    case CopyOutcome::ClipboardUnavailable:
        return std::wstring();
    case CopyOutcome::Text:
        if (copied.size() > pl::kMaxTranslateTextUnits) {
            LogMessage(LogWarning, LogHook, L"Aborting Hotkey! Text size exceeds the limit of %d characters.",
                       static_cast<int>(pl::kMaxTranslateTextUnits));
            PressKey(VK_RIGHT, kRightArrowScanCode);  // drops the selection
            return std::wstring();
        }
        return copied;
    case CopyOutcome::NoText:
        break;
    }
    return GetTextAtPoint(request.point);
}

}  // namespace pl
