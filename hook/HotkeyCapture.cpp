#include "common/win/WideText.h"
#include "hook/HotkeyCapture.h"

#include "common/clipboard/ClipboardBackup.h"
#include "common/clipboard/ClipboardText.h"
#include "common/framework/Guard.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/statistics/StatisticsClient.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireProtocol.h"
#include "hook/HookFeatures.h"
#include "hook/HookFocusWndObject.h"
#include "hook/HookProcess.h"
#include "hook/KeyboardHook.h"
#include "hook/core/HookRules.h"

namespace pl {

namespace {

using namespace wire;

const BYTE kSimulatedScanCode = 158;
const BYTE kSimulatedControlScanCode = 157;
const DWORD kShiftKeyState = 4;
const UINT kDictionarySendTimeoutMs = 2000;
// A restore that finds the clipboard held by another program is tried again this often, this many times.
const UINT kRestoreRetryMs = 200;
const int kRestoreRetries = 10;

// The process's one backup: between the start of a copy and the text's hand-over it holds the user's
// clipboard.
ClipboardBackup g_backup;

enum class Delivery { Check, Dictionary };

// The clipboard capture under way.
struct CopyCapture {
    HWND target = nullptr;
    Delivery delivery = Delivery::Check;
    // Simulated 'C' key-ups still to come. The clipboard goes back only after the last one: a copy that
    // the application handles after the restore would replace the user's clipboard again.
    int outstandingKeyUps = 0;
    // The capture is decided and waits for the outstanding key-ups.
    bool finishPending = false;
    bool finishWithText = false;
    std::wstring text;
};
CopyCapture g_copy;
HWND g_htmlTarget = nullptr;

UINT_PTR g_watchdog = 0;
UINT_PTR g_htmlTimer = 0;
UINT_PTR g_emptyTimer = 0;
UINT_PTR g_dictionaryTimer = 0;
UINT_PTR g_restoreTimer = 0;
int g_restoreTriesLeft = 0;

unsigned Hex(const void* value) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(value)); }
const wchar_t* Flag(bool value) { return value ? L"true" : L"false"; }

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return length > 0 ? std::wstring(name, static_cast<size_t>(length)) : std::wstring();
}

DWORD ReadProductDword(const wchar_t* name, DWORD defaultValue) {
    DWORD value = defaultValue;
    ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, name, value);
    return value;
}

void KillTimerCell(UINT_PTR& timer) {
    if (timer) KillTimer(nullptr, timer);
    timer = 0;
}

// A one-shot thread timer, served by the application's own message loop. The library stays mapped while
// one may still call back.
void StartTimerCell(UINT_PTR& timer, UINT delayMs, TIMERPROC callback) {
    PinHookModule();
    KillTimerCell(timer);
    timer = SetTimer(nullptr, 0, delayMs, callback);
}

void PostToManager(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const HWND manager = FindResidentWindow()) PostMessageW(manager, message, wParam, lParam);
}

// The request is over without a text for the manager: its guard stops now instead of after 3 s.
void TellManagerNoText() { PostToManager(manager::WM_PL_CANT_READ_TARGET_TEXT, 0, 0); }

void CALLBACK OnRestoreRetryTimer(HWND, UINT, UINT_PTR, DWORD);

// The user's clipboard back; a clipboard that another program holds open is tried again shortly, the
// backup keeping the content meanwhile.
void RestoreUserClipboard() {
    if (!g_backup.IsSaved()) return;
    if (g_backup.Restore() || !g_backup.IsSaved()) {
        KillTimerCell(g_restoreTimer);
        return;
    }
    if (g_restoreTimer == 0) g_restoreTriesLeft = kRestoreRetries;
    if (g_restoreTriesLeft-- > 0) {
        StartTimerCell(g_restoreTimer, kRestoreRetryMs, &OnRestoreRetryTimer);
    } else {
        KillTimerCell(g_restoreTimer);
        LogMessage(LogError, LogHook, L"Failed to restore the clipboard with error %d", static_cast<int>(GetLastError()));
    }
}

void CALLBACK OnRestoreRetryTimer(HWND, UINT, UINT_PTR id, DWORD) {
    GuardCall(L"OnRestoreRetryTimer", 0, [&] {
        KillTimer(nullptr, id);
        if (id == g_restoreTimer) g_restoreTimer = 0;
        // Keep the tries counted across the retries.
        if (g_backup.IsSaved() && !g_backup.Restore() && g_backup.IsSaved()) {
            if (g_restoreTriesLeft-- > 0) {
                StartTimerCell(g_restoreTimer, kRestoreRetryMs, &OnRestoreRetryTimer);
            } else {
                LogMessage(LogError, LogHook, L"Failed to restore the clipboard with error %d",
                           static_cast<int>(GetLastError()));
            }
        }
        return 0;
    });
}

// Saves the user's clipboard and empties it for the copy. False, with the clipboard as it was, when
// either fails: a copy over an unsaved clipboard would lose the user's content, and one into a
// clipboard that still holds it would read the user's text as the target's.
bool PrepareClipboardForCopy() {
    if (g_backup.IsSaved()) {
        // Content that an earlier capture could not put back yet goes back first.
        KillTimerCell(g_restoreTimer);
        if (!g_backup.Restore() && g_backup.IsSaved()) {
            LogMessage(LogWarning, LogHook, L"The clipboard of an earlier capture is still held; nothing is copied");
            return false;
        }
    }
    if (!g_backup.Save()) {
        LogMessage(LogWarning, LogHook, L"The clipboard could not be saved; nothing is copied");
        return false;
    }
    if (!ClearClipboard(g_backup)) {
        LogMessage(LogInfo, LogHook, L"ForceEmptyClipboard FAILED!!!");
        RestoreUserClipboard();
        return false;
    }
    return true;
}

// The clipboard's text, or empty (an open failure is logged by the read and counts as empty).
std::wstring ReadTextOrEmpty() {
    std::wstring text;
    if (!ReadClipboardText(text)) return std::wstring();
    return text;
}

void EndCopyCapture() {
    HookProcessState& state = HookProcess();
    state.captureIteration = -1;
    state.pendingMode = 0;
    g_copy = CopyCapture();
    KillTimerCell(g_watchdog);
}

void SendTextToDictionary(const std::wstring& text) {
    if (const HWND manager = FindResidentWindow()) {
        SendCopyDataString(manager, nullptr, manager::PLCD_TRANSLATE_TEXT, text, kDictionarySendTimeoutMs);
    }
    HookProcess().pendingMode = 0;
}

// The text goes to the focus window's object, which opens the editor on it.
void CheckGrabbedText(HWND target, const std::wstring& text) {
    LogMessage(LogDebug, LogHook, L"Captured %d units of window %#x: '%s'", static_cast<int>(text.size()), Hex(target),
               text.substr(0, 64).c_str());
    HookFocusWndObject::CheckText(target, text);
}

void CALLBACK OnWatchdogTimer(HWND, UINT, UINT_PTR id, DWORD) {
    GuardCall(L"OnCaptureWatchdog", 0, [&] {
        KillTimer(nullptr, id);
        if (id != g_watchdog) return 0;
        g_watchdog = 0;
        HookProcessState& state = HookProcess();
        if (state.captureIteration < 0 && !g_copy.finishPending) return 0;
        LogMessage(LogWarning, LogHook,
                   L"The application did not copy (iteration %d, %d key-ups missing); the capture ends",
                   state.captureIteration, g_copy.outstandingKeyUps);
        RestoreUserClipboard();
        EndCopyCapture();
        TellManagerNoText();
        return 0;
    });
}

void ArmWatchdog() { StartTimerCell(g_watchdog, kCaptureWatchdogMs, &OnWatchdogTimer); }

void CALLBACK OnEmptyCopyTimer(HWND, UINT, UINT_PTR id, DWORD);
void CALLBACK OnDictionaryCopyTimer(HWND, UINT, UINT_PTR id, DWORD);

// The capture's end, once the last simulated key-up is in: the clipboard goes back, then the text goes
// on (or is refused).
void FinishCopyCapture() {
    HookProcessState& state = HookProcess();
    const HWND target = g_copy.target;
    const Delivery delivery = g_copy.delivery;
    const bool withText = g_copy.finishWithText;
    const std::wstring text = g_copy.text;

    if (!withText) {
        // The clipboard could not be read.
        RestoreUserClipboard();
        EndCopyCapture();
        TellManagerNoText();
        return;
    }
    if (delivery == Delivery::Dictionary) {
        EndCopyCapture();
        if (text.empty()) {
            // Nothing yet: the application may put its copy on the clipboard a little later.
            StartTimerCell(g_dictionaryTimer, kCaptureStepDelayMs, &OnDictionaryCopyTimer);
            return;
        }
        SendTextToDictionary(text);
        RestoreUserClipboard();
        return;
    }
    EndCopyCapture();
    if (text.empty()) {
        // The application may still deliver its copy: the clipboard is read once more after 200 ms, and
        // only then given back (restoring first would make that read see the user's own text).
        StartTimerCell(g_emptyTimer, kCaptureStepDelayMs, &OnEmptyCopyTimer);
        return;
    }
    RestoreUserClipboard();
    if (hookrules::IsTooLongForCapture(text.size())) {
        LogMessage(LogWarning, LogHook, L"Aborting Hotkey! Text size exceeds the limit of %d characters.",
                   static_cast<int>(hookrules::kMaxCapturedTextUnits));
        PostToManager(manager::WM_PL_TEXT_TOO_LONG, reinterpret_cast<WPARAM>(target),
                      static_cast<LPARAM>(hookrules::kMaxCapturedTextUnits));
        PressRightArrow();
        return;
    }
    state.usedHere = true;
    state.hookActive = false;
    CloseFocusFloatingButton();
    CheckGrabbedText(target, text);
    state.hookActive = true;
}

void DecideCopyCapture(bool withText, const std::wstring& text) {
    g_copy.finishPending = true;
    g_copy.finishWithText = withText;
    g_copy.text = text;
    if (g_copy.outstandingKeyUps == 0) FinishCopyCapture();
}

// A timer that comes while a step of ours serves the thread's messages waits for it to end.
bool PostponeWhileBusy(UINT_PTR& timer, TIMERPROC callback) {
    if (!HookWorkScope::Active()) return false;
    StartTimerCell(timer, kCaptureStepDelayMs, callback);
    return true;
}

void CALLBACK OnEmptyCopyTimer(HWND, UINT, UINT_PTR id, DWORD) {
    GuardCall(L"OnEmptyCopyTimer", 0, [&] {
        KillTimer(nullptr, id);
        if (id != g_emptyTimer) return 0;
        g_emptyTimer = 0;
        if (PostponeWhileBusy(g_emptyTimer, &OnEmptyCopyTimer)) return 0;
        const std::wstring text = ReadTextOrEmpty();
        RestoreUserClipboard();
        HookProcessState& state = HookProcess();
        state.hookActive = false;
        CloseFocusFloatingButton();
        state.hookActive = true;
        if (hookrules::IsTooLongForCapture(text.size())) {
            LogMessage(LogWarning, LogHook, L"Aborting Hotkey! Text size exceeds the limit of %d characters.",
                       static_cast<int>(hookrules::kMaxCapturedTextUnits));
            PostToManager(manager::WM_PL_TEXT_TOO_LONG, reinterpret_cast<WPARAM>(state.focus),
                          static_cast<LPARAM>(hookrules::kMaxCapturedTextUnits));
            PressRightArrow();
            return 0;
        }
        // Also an empty text: the editor opens on it, and its result goes in at the caret.
        CheckGrabbedText(state.focus, text);
        return 0;
    });
}

void CALLBACK OnDictionaryCopyTimer(HWND, UINT, UINT_PTR id, DWORD) {
    GuardCall(L"OnDictionaryCopyTimer", 0, [&] {
        KillTimer(nullptr, id);
        if (id != g_dictionaryTimer) return 0;
        g_dictionaryTimer = 0;
        if (PostponeWhileBusy(g_dictionaryTimer, &OnDictionaryCopyTimer)) return 0;
        const std::wstring text = ReadTextOrEmpty();
        SendTextToDictionary(text);
        RestoreUserClipboard();
        HookProcess().captureIteration = -1;
        HookProcess().pendingMode = 0;
        return 0;
    });
}

void CALLBACK OnHtmlCopyTimer(HWND, UINT, UINT_PTR id, DWORD) {
    GuardCall(L"OnHtmlCopyTimer", 0, [&] {
        KillTimer(nullptr, id);
        if (id != g_htmlTimer) return 0;
        g_htmlTimer = 0;
        if (PostponeWhileBusy(g_htmlTimer, &OnHtmlCopyTimer)) return 0;
        HookProcessState& state = HookProcess();
        const std::wstring copied = ReadTextOrEmpty();
        RestoreUserClipboard();
        state.hookActive = true;
        const HWND target = g_htmlTarget;
        if (state.pendingMode == manager::kHotkeyDictionary) {
            SendTextToDictionary(copied);
            return 0;
        }
        std::wstring text = copied;
        if (text.empty() || hookrules::IsTooLongForCapture(text.size())) text = SelectHtmlParagraphText(target);
        CheckGrabbedText(target, text);
        return 0;
    });
}

void CaptureFromHtml(HWND target, uint32_t mode) {
    CloseFocusFloatingButton();
    std::wstring text = GetHtmlSelectionText(target);
    if (!text.empty()) {
        if (hookrules::IsTooLongForCapture(text.size())) text = SelectHtmlParagraphText(target);
        if (mode == manager::kHotkeyDictionary) {
            SendTextToDictionary(text);
        } else {
            CheckGrabbedText(target, text);
        }
        return;
    }
    if (!PrepareClipboardForCopy()) {
        // Nothing is copied: the paragraph at the caret is what the document itself gives.
        if (mode == manager::kHotkeyDictionary) {
            SendTextToDictionary(std::wstring());
        } else {
            CheckGrabbedText(target, SelectHtmlParagraphText(target));
        }
        return;
    }
    g_htmlTarget = target;
    // The copy's own keys pass the hook untouched until the timer has read the clipboard.
    HookProcess().hookActive = false;
    SendCtrlC();
    StartTimerCell(g_htmlTimer, kCaptureStepDelayMs, &OnHtmlCopyTimer);
}

void CaptureByCopy(HWND target, uint32_t mode) {
    HookProcessState& state = HookProcess();
    state.captureIteration = 0;
    g_copy = CopyCapture();
    g_copy.target = target;
    g_copy.delivery = mode == manager::kHotkeyDictionary ? Delivery::Dictionary : Delivery::Check;
    if (!PrepareClipboardForCopy()) {
        EndCopyCapture();
        TellManagerNoText();
        return;
    }
    // A held Shift (the dictionary's modifier) would turn the copy into Ctrl+Shift+C.
    if (ReadProductDword(L"DictKeyState", kShiftKeyState) == kShiftKeyState && GetKeyState(VK_SHIFT) < 0) {
        keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    }
    const hookrules::CopyPlan plan = hookrules::PlanCopy(ToU16(state.exeLower));
    for (int copy = 0; copy < plan.copiesAtStart; ++copy) {
        SendCtrlC();
        ++g_copy.outstandingKeyUps;
    }
    ArmWatchdog();
}

bool IsWordEditorFocus(HWND focus) { return hookrules::IsWordEditorClass(ToU16(ClassOf(focus))); }

}  // namespace

void LogFocusDebugInfo(const HookProcessState& state) {
    LogMessage(LogDebug, LogHook, L"[HookDebug] Focus window = %#x, focus thread = %#x, hook thread = %#x",
               Hex(state.focus), static_cast<unsigned>(state.focusThread), static_cast<unsigned>(state.hookThread));
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    const HWND foreground = GetForegroundWindow();
    if (!foreground || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) return;
    LogMessage(LogDebug, LogHook,
               L"[HookDebug] hwndActive = %#x, hwndFocus = %#x, hwndCapture = %#x, hwndCaret = %#x, caretBlinks = "
               L"%d, rcCaret(left=%d, top=%d, right=%d, bottom=%d)",
               Hex(info.hwndActive), Hex(info.hwndFocus), Hex(info.hwndCapture), Hex(info.hwndCaret),
               (info.flags & GUI_CARETBLINKING) ? 1 : 0, static_cast<int>(info.rcCaret.left),
               static_cast<int>(info.rcCaret.top), static_cast<int>(info.rcCaret.right),
               static_cast<int>(info.rcCaret.bottom));
}

void SendCtrlC() {
    keybd_event(VK_CONTROL, 0, 0, 0);
    keybd_event('C', 0, 0, 0);
    keybd_event('C', 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

void SendSelectAllAndCopy() {
    keybd_event(VK_CONTROL, kSimulatedControlScanCode, 0, 0);
    keybd_event('A', kSimulatedScanCode, 0, 0);
    keybd_event('A', kSimulatedScanCode, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, kSimulatedControlScanCode, KEYEVENTF_KEYUP, 0);
    SendCtrlC();
}

void PressRightArrow() {
    keybd_event(VK_RIGHT, kSimulatedScanCode, 0, 0);
    keybd_event(VK_RIGHT, kSimulatedScanCode, KEYEVENTF_KEYUP, 0);
}

void StartHotkeyCapture(uint32_t mode) {
    HookProcessState& state = HookProcess();
    const HWND target = state.focus;
    const std::wstring shortcut = GetShortcutKeyName();
    AddStatisticF(L"Key:%s", shortcut.c_str());

    std::wstring process = state.exePath;
    const bool wordEditor = IsWordEditorFocus(target);
    if (wordEditor) {
        wchar_t title[257] = {};
        GetWindowTextW(state.foreground, title, 256);
        const std::wstring caption = title;
        if (caption.find(L"Message - ") != std::wstring::npos) {
            process += L"(EMAIL 2002)";
        } else if (caption.find(L"- Message") != std::wstring::npos) {
            process += L"(EMAIL 2007)";
        }
    }
    AddStatisticF(L"Process:%s", process.c_str());
    if (mode == manager::kHotkeyDictionary) {
        LogMessage(LogInfo, LogHook, L"Dictionary shortcut pressed on '%s'", process.c_str());
    } else {
        LogMessage(LogInfo, LogHook, L"Shortcut '%s' pressed on '%s'", shortcut.c_str(), process.c_str());
    }
    LogFocusDebugInfo(state);

    const bool useOutlookApis = ReadProductDword(L"UseOutlookAPIs", 1) != 0;
    if (hookrules::TakesWordPath(mode, wordEditor, state.isWinword, state.isOutlook, useOutlookApis)) {
        state.usedHere = true;
        CloseFocusFloatingButton();
        if (CaptureThroughWord(state.isOutlook)) return;
        if (state.isOutlook) {
            LogMessage(LogWarning, LogHook,
                       L"Penlark failed to check your text using Outlook specific features (user might have pressed f2 "
                       L"on the preview pane). Reverting to default text checking");
        }
    }
    if (hookrules::IsInternetExplorerServerClass(ToU16(ClassOf(target)))) {
        CaptureFromHtml(target, mode);
        return;
    }
    CaptureByCopy(target, mode);
}

void OnCaptureCopyKeyUp() {
    HookProcessState& state = HookProcess();
    if (g_copy.outstandingKeyUps > 0) --g_copy.outstandingKeyUps;
    if (g_copy.finishPending) {
        if (g_copy.outstandingKeyUps == 0) FinishCopyCapture();
        return;
    }
    std::wstring text;
    if (!ReadClipboardText(text)) {
        DecideCopyCapture(false, std::wstring());
        return;
    }
    if (g_copy.delivery == Delivery::Dictionary) {
        // No select-all for the dictionary: an empty copy is read once more after 200 ms.
        DecideCopyCapture(true, text);
        return;
    }
    const int iteration = state.captureIteration;
    const hookrules::CopyStep step = hookrules::JudgeCopyKeyUp(hookrules::PlanCopy(ToU16(state.exeLower)), iteration,
                                                               text.empty());
    if (step.selectAllAndCopy) {
        SendSelectAllAndCopy();
        ++g_copy.outstandingKeyUps;
    }
    if (step.reportSelection) AddStatistic(step.hadSelection ? L"Selection:Yes" : L"Selection:No");
    LogMessage(LogDebug, LogHook, L"Ctrl-C found. textExists = %s, triesExceeded = %s, iteration = %d",
               Flag(!text.empty()), Flag(step.triesExceeded), iteration);
    if (step.finish) {
        DecideCopyCapture(true, text);
        return;
    }
    state.captureIteration = iteration + 1;
    ArmWatchdog();
}

namespace {

bool g_pasteKeyUpPending = false;
UINT_PTR g_pasteTimer = 0;

void CALLBACK OnPasteTimer(HWND, UINT, UINT_PTR id, DWORD) {
    GuardCall(L"OnPasteTimer", 0, [&] {
        KillTimer(nullptr, id);
        if (id != g_pasteTimer) return 0;
        g_pasteTimer = 0;
        if (g_pasteKeyUpPending) {
            LogMessage(LogWarning, LogHook, L"The paste's key-up did not come; the clipboard goes back");
        }
        g_pasteKeyUpPending = false;
        RestoreUserClipboard();
        return 0;
    });
}

class HookPasteKeeper : public PasteClipboardKeeper {
public:
    ClipboardBackup& Backup() override { return g_backup; }
    void PasteKeysSent() override {
        g_pasteKeyUpPending = true;
        StartTimerCell(g_pasteTimer, kCaptureWatchdogMs, &OnPasteTimer);
    }
    void PasteOver() override {
        g_pasteKeyUpPending = false;
        KillTimerCell(g_pasteTimer);
        RestoreUserClipboard();
    }
};

HookPasteKeeper g_pasteKeeper;

}  // namespace

PasteClipboardKeeper& HookPasteClipboardKeeper() { return g_pasteKeeper; }

bool PasteKeyUpPending() { return g_pasteKeyUpPending; }

void OnPasteKeyUp() {
    if (!g_pasteKeyUpPending) return;
    g_pasteKeyUpPending = false;
    // The timer comes once the thread's queue holds nothing else: the paste's own messages are served.
    StartTimerCell(g_pasteTimer, USER_TIMER_MINIMUM, &OnPasteTimer);
}

}  // namespace pl
