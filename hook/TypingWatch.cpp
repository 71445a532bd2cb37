#include "hook/TypingWatch.h"

#include <ole2.h>
#include <shlobj.h>

#include "common/core/AppLists.h"
#include "common/framework/Automation.h"
#include "common/resident/OutlookSecurityManager.h"
#include "common/services/AppListFiles.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireProtocol.h"
#include "hook/HookFeatures.h"
#include "hook/HookProcess.h"
#include "hook/HotkeyCapture.h"
#include "hook/OfficeAccess.h"
#include "hook/core/TypingRules.h"

namespace pl {

namespace {

using namespace wire;
using typingrules::SentenceKey;

// The manager takes a sentence at once (it only checks it and hands it to its request thread); one
// that does not is hung, and the user's typing must not wait for it.
const UINT kSentenceSendTimeoutMs = 2000;
const LONG kWdSentence = 3;

// The lists' verdict in this process, per feature: read at the first call that needs it.
struct ListVerdict {
    bool read = false;
    bool allowed = true;
};
ListVerdict g_notifierLists;
ListVerdict g_buttonLists;

FloatButtonShower g_showFloatButton = nullptr;

// A "Yes"/"No" switch of the product key, as the resident program reads it: true exactly for "Yes".
// (The resident program's reader lives beside its start-up shortcut code, which brings the shell's
// library with it; the hook must not import that.)
bool ReadYesNoSwitch(const wchar_t* name) {
    std::wstring text;
    return ReadRegistryString(HKEY_CURRENT_USER, kProductKey, name, text) && text == L"Yes";
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring HookLibraryFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(HookModule(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return FolderOf(std::wstring(path, length));
}

bool ListsAllow(AppListFeature feature, ListVerdict& verdict) {
    if (verdict.read) return verdict.allowed;
    verdict.read = true;
    verdict.allowed = true;
    AppListFileSource files;
    const AppListPaths paths = AppListPathsFor(feature, ToU16(HookLibraryFolder()), ToU16(HookUserDataFolder()));
    verdict.allowed = DecideAppLists(files, paths, ToU16(HookProcess().exeLower)).allowed;
    return verdict.allowed;
}

bool IsKeyDown(int key) { return GetKeyState(key) < 0; }

void ShowFloatButton() {
    if (g_showFloatButton) {
        g_showFloatButton();
    } else {
        ShowFloatingButtonForFocus();
    }
}

// The floating-button test; typingKey is the key of HandleFloatButtonKey (0 for the trigger key, whose
// request was for the button anyway).
bool FloatButtonWanted(UINT typingKey, bool checkKey) {
    if (!IsFloatButtonAppAllowed()) return false;
    HookProcessState& state = HookProcess();
    RECT client = {};
    if (!state.focus || !GetClientRect(state.focus, &client) ||
        !typingrules::IsLargeEnoughForFloatButton(client.right - client.left, client.bottom - client.top)) {
        return false;
    }
    if (IsKeyDown(VK_CONTROL)) return false;
    if (checkKey && !typingrules::IsFloatButtonTypingKey(typingKey)) return false;
    // The user said no to the button in this process: nothing more to ask.
    if (!state.fbAllowedHere) return false;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    const HWND foreground = state.foreground ? state.foreground : GetForegroundWindow();
    if (!foreground || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) {
        info = GUITHREADINFO();
    }
    if (IsWordEditorWindow()) return true;
    // The browser draws its own caret, which the system does not know about.
    return state.exeLower == L"chrome.exe" || (info.hwndCaret && (info.flags & GUI_CARETBLINKING));
}

void SendWordSentence(HWND manager) {
    const std::wstring text = GetWordSentenceText();
    LogMessage(LogInfo, LogHookNotifier, L"About to send MSWord text to notifier ('%s')", text.c_str());
    const CopyDataReply reply =
        SendCopyDataString(manager, HookProcess().focus, manager::PLCD_NOTIFIER_SENTENCE, text, kSentenceSendTimeoutMs);
    if (!reply.delivered) {
        LogMessage(LogWarning, LogHookNotifier, L"The resident program did not take the sentence (error %d)",
                   static_cast<int>(GetLastError()));
    }
}

// A text property of an automation object; empty when it has none.
std::wstring TextOf(const Automation& object) {
    std::wstring text;
    if (object && FAILED(object.GetText(L"Text", text))) text.clear();
    return text;
}

}  // namespace

std::wstring HookUserDataFolder() {
    wchar_t appData[MAX_PATH] = {};
    bool found = false;
    // The shell's own answer, when the application has its library loaded already.
    typedef HRESULT(WINAPI * GetFolderPathFn)(HWND, int, HANDLE, DWORD, LPWSTR);
    if (const HMODULE shell = GetModuleHandleW(L"shell32.dll")) {
        const GetFolderPathFn getFolderPath =
            reinterpret_cast<GetFolderPathFn>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathW")));
        found = getFolderPath && SUCCEEDED(getFolderPath(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)) &&
                appData[0];
    }
    if (!found) {
        // Where the shell keeps it for the user: the folder with its variables ("%USERPROFILE%\...").
        std::wstring stored;
        if (ReadRegistryString(HKEY_CURRENT_USER,
                               L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                               L"AppData", stored) &&
            !stored.empty()) {
            const DWORD length = ExpandEnvironmentStringsW(stored.c_str(), appData, MAX_PATH);
            found = length > 1 && length <= MAX_PATH;
        }
    }
    if (!found) {
        std::wstring stored;
        found = ReadRegistryString(HKEY_CURRENT_USER,
                                   L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", L"AppData",
                                   stored) &&
                !stored.empty() && stored.size() < MAX_PATH;
        if (found) lstrcpynW(appData, stored.c_str(), MAX_PATH);
    }
    if (!found) return std::wstring();
    std::wstring folder = appData;
    if (folder.back() == L'\\') folder.pop_back();
    return folder + L"\\" + GetProductName() + L"\\";
}

bool IsNotifierAppAllowed() {
    return ReadYesNoSwitch(L"PLAutoCheck") && ListsAllow(AppListFeature::Notifier, g_notifierLists);
}

bool IsFloatButtonAppAllowed() {
    return ReadProductFlag(L"ShowFloatingButton", false) && ListsAllow(AppListFeature::FloatButton, g_buttonLists);
}

std::wstring GetWordSentenceText() {
    const Automation word = GetWordApplication(HookProcess().isOutlook);
    if (!word) return std::wstring();
    Automation selection, sentences, sentence;
    if (FAILED(word.GetObject(L"Selection", selection)) || FAILED(selection.GetObject(L"Sentences", sentences)) ||
        FAILED(sentences.GetObject(L"Item", sentence, {LongArgument(1)}))) {
        return std::wstring();
    }
    const std::wstring text = TextOf(sentence);
    std::wstring previous;
    if (typingrules::MayContinuePreviousSentence(typingrules::TrimSentence(ToU16(text)))) {
        // Word answers nothing at the start of the document.
        Automation before;
        if (SUCCEEDED(sentence.GetObject(L"Previous", before, {LongArgument(kWdSentence)}))) previous = TextOf(before);
    }
    return ToWide(typingrules::SentenceForNotifier(ToU16(text), ToU16(previous)));
}

void PostCaretPosition(HWND manager) {
    HookProcessState& state = HookProcess();
    LogFocusDebugInfo(state);
    POINT caret = {};
    const BOOL got = GetCaretPos(&caret);
    if (caret.x == 0 && caret.y == 0) {
        LogMessage(LogWarning, LogHookNotifier, L"Failed to retrieve caret position (bRes=%d)", got ? 1 : 0);
    }
    PostMessageW(manager, manager::WM_PL_CARET_POSITION, reinterpret_cast<WPARAM>(state.focus),
                 MAKELPARAM(caret.x, caret.y));
}

void SetFloatButtonShower(FloatButtonShower shower) { g_showFloatButton = shower; }

bool HandleNotifierKey(UINT virtualKey, bool keyDown) {
    // Most keys end no sentence: they cost nothing here, not even the switch's registry read.
    if (virtualKey != typingrules::kKeyEnter && virtualKey != typingrules::kKeyPeriod &&
        virtualKey != typingrules::kKeySlash) {
        return false;
    }
    if (!IsNotifierAppAllowed()) return false;
    const SentenceKey judged =
        typingrules::JudgeSentenceKey(virtualKey, keyDown, IsKeyDown(VK_SHIFT), IsKeyDown(VK_CONTROL));
    if (judged == SentenceKey::None) return false;
    if (judged == SentenceKey::Wait) return true;
    const HWND manager = FindResidentWindow();
    if (!manager) return true;
    const HookProcessState& state = HookProcess();
    if (IsWordEditorWindow()) {
        if (state.isWinword) {
            SendWordSentence(manager);
            return true;
        }
        if (state.isOutlook && UseOutlookApis()) {
            // Outlook asks the user before its object model gives out a mail's text, unless told not to.
            const OutlookWarningsOff warningsOff;
            SendWordSentence(manager);
            return true;
        }
    }
    PostCaretPosition(manager);
    return true;
}

void HandleFloatButtonKey(UINT virtualKey) {
    // A key that can never show the button costs nothing more: not even the switch's registry read.
    if (!typingrules::IsFloatButtonTypingKey(virtualKey)) return;
    if (FloatButtonWanted(virtualKey, true)) ShowFloatButton();
}

bool FloatingButtonAllowedForTrigger() { return FloatButtonWanted(0, false); }

}  // namespace pl
