#include "tray/PLManager.h"

#include <ole2.h>
#include <windowsx.h>

#include "common/core/CopyDataPacket.h"
#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/resident/OutlookSecurityManager.h"
#include "common/resident/ProcessBitness.h"
#include "common/resident/RegistryWriteReceiver.h"
#include "common/resident/StartupSetting.h"
#include "common/services/Log.h"
#include "common/services/Format.h"
#include "common/services/MessageFilter.h"
#include "common/services/Notepad.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/services/WindowUtils.h"
#include "common/statistics/StatisticsClient.h"
#include "common/win/WideText.h"
#include "common/wire/ReceivedPacket.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "tray/FloatButtonBlackList.h"
#include "tray/ProgramModule.h"
#include "tray/StartupServices.h"
#include "tray/SystemWindowCloser.h"
#include "tray/core/HotkeyRules.h"
#include "tray/core/TrayTexts.h"

namespace pl {

namespace {

using namespace wire;

const wchar_t kManagerClass[] = L"PLManager";
const wchar_t kShowSampleText[] = L"!@#SHOW_SAMPLE_TEXT!@#";
const int kHotkeyId = 1;
const DWORD kDefaultShortcut = 113;  // F2
const UINT kTray64SendTimeoutMs = 5000;

// What other processes send the manager, admitted from processes of lower integrity (a browser in
// protected mode), in this order.
const UINT kCrossProcessMessages[] = {
    manager::WM_PL_CARET_POSITION,       manager::WM_PL_FB_CREATED,
    manager::WM_PL_SHOW_FB_HOWTO,        WM_COPYDATA,
    manager::WM_PL_HOOKED_PROCESS,       manager::WM_PL_MOUSE_HOOKED_PROCESS,
    engine::WM_PL_REQUEST_STARTED,       engine::WM_PL_REQUEST_FINISHED,
    manager::WM_PL_TEXT_TOO_LONG,        proxy::WM_PL_PROXY_CONNECT,
    proxy::WM_PL_PROXY_CLOSE_EDITOR,     proxy::WM_PL_PROXY_GET_EDITOR_TEXT,
    proxy::WM_PL_PROXY_CACHE_WORDS_POS,  proxy::WM_PL_PROXY_CACHE_EDITOR_TEXT,
    proxy::WM_PL_PROXY_GET_WORD_TEXT,    proxy::WM_PL_PROXY_GET_INTER_WORDS_TEXT,
    proxy::WM_PL_PROXY_CHECK_EMPTY_TEXT, engine::WM_PL_APPLY_TEMPLATE,
    manager::WM_PL_QUERY_HOTKEY_MODE,    manager::WM_PL_FB_TARGET_WND,
    manager::WM_PL_SWITCH_HOOK_BITNESS,  manager::WM_PL_EMAIL_CHECK_DONE,
};

unsigned Hex(const void* value) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(value)); }

std::wstring HotkeyNameText() { return ToWide(HotkeyName(ReadShortcutKeyCode())); }

// A packet's window handle, or null when it names no window (any more).
HWND LiveWindow(HWND window) { return window && IsWindow(window) ? window : nullptr; }

// The manager's own thread made the request (the editor page's script runs there), not another thread
// or process.
bool FromOwnThread() { return (InSendMessageEx(nullptr) & ISMEX_SEND) == 0; }

}  // namespace

PLManager::PLManager() : emailCheck_(ProgramFolder()) {}

PLManager::~PLManager() {
    GuardCall(L"PLManager::~PLManager", 0, [this] {
        Uninit();
        return 0;
    });
}

UINT PLManager::HotkeyCode() { return ReadShortcutKeyCode(); }

// ---------------------------------------------------------------------------------------------------
// Start-up

int PLManager::Init(HWND trayWindow) {
    if (initialised_) return kInitDone;
    if (ReadShortcutKeyCode() == 0) {
        CreateRegistryKey(HKEY_CURRENT_USER, L"Software\\Penlark");
        StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"ShortCutID", kDefaultShortcut);
    }
    LogMessage(LogInfo, LogTray, L"Shortcut key = '%s'", HotkeyNameText().c_str());
    const std::wstring proxyServer = ReadProxyServer();
    if (!proxyServer.empty()) LogMessage(LogInfo, LogTray, L"Using proxy server '%s'", proxyServer.c_str());

    if (!engine_) {
        comInitialised_ = SUCCEEDED(CoInitialize(nullptr));
        const ComPtr<IUnknown> object = CreateComObject(CLSID_Enrichment, nullptr, nullptr);
        if (object) object.As(engine_);
        if (!engine_) {
            if (comInitialised_) CoUninitialize();
            comInitialised_ = false;
            return kInitNoEngine;
        }
        LogMessage(LogDebug, LogTray, L"Start-up: the engine object is created");
    }

    AdmitCrossProcessMessages();

    if (!Handle()) {
        WindowBase::RegisterWindowClass(kManagerClass);
        const std::wstring title = L"How to use " + GetProductName();
        Create(kManagerClass, L"", 0);
        SetWindowTextW(Handle(), title.c_str());
        LogMessage(LogDebug, LogTray, L"Start-up: the manager window %#x", Hex(Handle()));
    }
    trayWindow_ = trayWindow;

    if (!serverProxy_.Window() && serverProxy_.CreateHiddenWindow()) {
        serverProxy_.CreateEngine();
        LogMessage(LogDebug, LogTray, L"Start-up: the server proxy window %#x (engine %d)", Hex(serverProxy_.Window()),
                   serverProxy_.HasEngine() ? 1 : 0);
    }
    initialised_ = true;
    return kInitDone;
}

void PLManager::AdmitCrossProcessMessages() {
    int admitted = 0;
    for (UINT message : kCrossProcessMessages) {
        if (AdmitMessagesFromLowerIntegrity({message})) ++admitted;
    }
    LogMessage(LogDebug, LogTray, L"Start-up: the message filter admits %d of %d messages", admitted,
               static_cast<int>(sizeof kCrossProcessMessages / sizeof kCrossProcessMessages[0]));
}

bool PLManager::Start() {
    if (!initialised_) return false;
    if (started_) return true;
    started_ = true;

    DWORD firstUse = 1;
    ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"IsFirstUse", firstUse);
    firstUse_ = firstUse != 0;
    if (firstUse_) StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"IsFirstUse", 0);

    if (IsSingletonEditorEnabled()) PreloadHiddenEditor();

    DWORD translator = 0;
    ReadRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, L"IsBundledTranslator", translator);
    translatorMode_ = translator != 0;
    if (translatorMode_) OpenDictModeWindow();

    SetDictionaryShortcut(dictionaryShortcut_);
    LoadCaptureComponent(true);
    SetHotkeyMode(hotkeyMode_);

    bool outlook64 = false;
    const bool wow64 = IsProcessWow64(nullptr);
    if (wow64) outlook64 = IsOutlook64Bit();
    if (!outlook64) RegisterOutlookSecurityManager();
    if (wow64) StartTray64(outlook64);

    StartPeriodicRequests();

    proxyEnabled_ = ReadProductFlag(L"ProxyEnable", false);
    AddStatistic(proxyEnabled_ ? L"Proxy:Yes" : L"Proxy:No");
    LogMessage(LogDebug, LogTray, L"Start-up: the manager is started (first use %d)", firstUse_ ? 1 : 0);
    return true;
}

void PLManager::OpenDictModeWindow() {
    dictModeWindow_.reset(new DictModeHtmlWindow);
    dictModeWindow_->SetMinimumSize(520, 330);
    dictModeWindow_->SetPersistenceKey(L"DictionaryDlg");
    RECT rect = {50, 100, 635, 435};
    dictModeWindow_->SetDefaultRect(rect);
    dictModeWindow_->LoadWindowRect(rect);
    const HRESULT hr = dictModeWindow_->Open(0, 0, L"Penlark Dictionary", rect, L"dictClientDic", L"index.html", true,
                                             nullptr);
    LogMessage(LogDebug, LogTray, L"Start-up: the dictionary-mode window (hr=%#x)", hr);
}

void PLManager::StartPeriodicRequests() {
    if (!httpRequests_) httpRequests_.reset(new HttpRequestsHandler(HttpRequestsHandler::ConfiguredServers()));
    httpRequests_->SendInstallReport();
    httpRequests_->UploadStatisticsIfOnline();
    httpRequests_->QueryProfiles();
    httpRequests_->RequestPromotion(
        [this](const std::wstring& url, int width, int height) { OpenPromotionWindow(url, width, height); });
    httpRequests_->StartTimers();
}

void PLManager::OpenPromotionWindow(const std::wstring& url, int width, int height) {
    // A completion during the shutdown makes no engine again.
    if (shuttingDown_) return;
    AddStatistic(L"BrowserPromotion");
    if (!engine_) {
        const ComPtr<IUnknown> object = CreateComObject(CLSID_Enrichment, nullptr, nullptr);
        if (object) object.As(engine_);
        if (!engine_) return;
    }
    Bstr address(url);
    const HRESULT hr = engine_->OpenPromotionWindow(address.Get(), width, height);
    if (FAILED(hr)) LogMessage(LogError, LogTray, L"The engine did not open the promotion window (hr=%#x)", hr);
}

void PLManager::PreloadHiddenEditor() {
    const HRESULT hr = serverProxy_.PreloadHiddenEditor(firstUse_ ? Handle() : nullptr);
    LogMessage(LogDebug, LogTray, L"Start-up: the hidden editor (hr=%#x)", hr);
}

bool PLManager::IsOutlook64Bit() {
    std::wstring curVer, bitness;
    const bool hasCurVer = ReadRegistryString(HKEY_CLASSES_ROOT, L"Outlook.Application\\CurVer", nullptr, curVer);
    const bool hasBitness = ReadRegistryString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Office\\14.0\\Outlook",
                                               L"Bitness", bitness);
    return IsOutlook64BitFromRegistry(hasCurVer, std::u16string(curVer.begin(), curVer.end()), hasBitness,
                                      std::u16string(bitness.begin(), bitness.end()));
}

bool PLManager::RegisterOutlookSecurityManager() {
    PrepareOutlookSecurityManager(ProgramFolder(), kSecurityManagerFiles32);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Switches

bool PLManager::SetKeyboardHook(bool on) { return on ? keyboardHook_.Install() : keyboardHook_.Uninstall(); }

bool PLManager::SetMouseHook(bool on) { return on ? mouseHook_.Install() : mouseHook_.Uninstall(); }

bool PLManager::RegisterHotkey() {
    if (RegisterHotKey(Handle(), kHotkeyId, 0, HotkeyCode())) return true;
    LogMessage(LogError, LogTray, L"Failed to register keyboard hotkey with last error %d",
               static_cast<int>(GetLastError()));
    return false;
}

bool PLManager::SetHotkeyMode(bool on) {
    hotkeyMode_ = on;
    if (!on) {
        UnregisterHotKey(Handle(), kHotkeyId);
        return SetKeyboardHook(false);
    }
    if (started_) return RegisterHotkey();
    return SetKeyboardHook(true);
}

bool PLManager::SetDictionaryShortcut(bool on) {
    dictionaryShortcut_ = on;
    if (!on) return SetMouseHook(false);
    // The mouse hook reads DictKeyState and DictMouseButton itself; they are the menu's texts too.
    if (started_) return SetMouseHook(true);
    return true;
}

bool PLManager::LoadCaptureComponent(bool load) { return load ? capture_.Load() : capture_.Unload(); }

// ---------------------------------------------------------------------------------------------------
// Shutdown

bool PLManager::Shutdown() {
    shuttingDown_ = true;
    if (dictModeWindow_) {
        dictModeWindow_->Close();
        dictModeWindow_.reset();
    }
    if (engine_) {
        engine_->Reset();
        engine_.Reset();
    }
    htmlWindows_.Shutdown();
    notifier_.Close();
    serverProxy_.Shutdown();
    if (editorClient_) editorClient_->Shutdown();
    return AskSystemWindowsToClose();
}

void PLManager::Uninit() {
    if (!initialised_) {
        // The keyboard hook goes in before the manager starts (and also when the engine was missing).
        SetKeyboardHook(false);
        return;
    }
    AddStatistic(L"texit");
    // The server requests end first: nothing they complete may open a window during the shutdown.
    if (httpRequests_) httpRequests_->Stop();
    emailCheck_.Stop();
    Shutdown();
    engine_.Reset();
    dictionaryShortcut_ = false;
    SetMouseHook(false);
    LoadCaptureComponent(false);
    UnregisterHotKey(Handle(), kHotkeyId);
    SetKeyboardHook(false);
    if (const HWND companion = Tray64Companion::Find()) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(companion, tray64::WM_PL_TRAY64_SET_HOOK, 0, 0, SMTO_ABORTIFHUNG, kTray64SendTimeoutMs,
                            &ignored);
    }
    if (comInitialised_) CoUninitialize();
    comInitialised_ = false;
    if (Handle()) {
        requests_.Reset();
        Destroy();
    }
    StopTray64();
    requests_.Reset();
    initialised_ = false;
}

// ---------------------------------------------------------------------------------------------------
// The tray's commands

bool PLManager::OnStartWriting(bool forced) {
    if (!initialised_) return false;
    AddStatistic(L"Process:PLEnrichment");
    LogMessage(LogInfo, LogTray, L"Tray icon clicked");
    const bool sample = forced || (firstUse_ && !sampleShown_);
    if (!editorClient_) {
        LogMessage(LogWarning, LogTray,
                   L"The editor cannot open from the tray: this build has no text document handler");
        return false;
    }
    if (!editorClient_->ShowPLWindow(sample ? kShowSampleText : L"", Handle())) {
        LogMessage(LogError, LogTray, L"pTextDocHandler->ShowPLWindow() failed!");
        return false;
    }
    sampleShown_ = true;
    return true;
}

void PLManager::CallEngineWindow(const wchar_t* name, HRESULT (*open)(IEnrichment* engine, HWND manager)) {
    if (!engine_) return;
    const HRESULT hr = open(engine_.Get(), Handle());
    if (FAILED(hr)) LogMessage(LogError, LogTray, L"The engine did not open the %s window (hr=%#x)", name, hr);
}

void PLManager::OnOpenWelcome() {
    if (!initialised_) return;
    AddStatistic(L"OpenWelcomeDialog");
    CallEngineWindow(L"welcome", [](IEnrichment* engine, HWND manager) {
        INT64 created = 0;
        return engine->OpenWelcomeWindow(HandleToWire(manager), &created);
    });
}

void PLManager::OnOpenDictionary() {
    if (!initialised_) return;
    AddStatisticF(L"Dictionary:%s", L"word");
    if (!editorClient_) {
        LogMessage(LogWarning, LogTray,
                   L"The dictionary cannot open from the tray: this build has no text document handler");
        return;
    }
    editorClient_->OpenDictionaryWindow(L"word", L"", nullptr);
}

void PLManager::OnOpenTemplates() {
    if (!initialised_) return;
    AddStatistic(L"ttemp");
    CallEngineWindow(L"templates", [](IEnrichment* engine, HWND) { return engine->OpenTemplatesWindow(); });
}

void PLManager::OnOpenSettings() {
    if (!initialised_) return;
    CallEngineWindow(L"settings", [](IEnrichment* engine, HWND) { return engine->OpenSettingsWindow(); });
}

void PLManager::OnOpenHelp() {
    if (!initialised_) return;
    AddStatistic(L"tfaq");
    CallEngineWindow(L"help", [](IEnrichment* engine, HWND) { return engine->OpenHelpWindow(); });
}

// ---------------------------------------------------------------------------------------------------
// The mailbox

void PLManager::ForwardToTray(UINT message, WPARAM wParam, LPARAM lParam) {
    if (trayWindow_) PostMessageW(trayWindow_, message, wParam, lParam);
}

void PLManager::OnSettingsChanged() {
    LogMessage(LogInfo, LogTray, L"One or more settings values have changed by the user");
    LogMessage(LogInfo, LogTray, L"Shortcut key = '%s'", HotkeyNameText().c_str());
    const bool proxyEnabled = ReadProductFlag(L"ProxyEnable", false);
    if (proxyEnabled != proxyEnabled_) {
        proxyEnabled_ = proxyEnabled;
        AddStatistic(proxyEnabled ? L"Proxy:Yes" : L"Proxy:No");
    }
    SetMouseHook(false);
    SetDictionaryShortcut(dictionaryShortcut_);
    UnregisterHotKey(Handle(), kHotkeyId);
    RegisterHotKey(Handle(), kHotkeyId, 0, HotkeyCode());
    ForwardToTray(manager::WM_PL_SETTINGS_CHANGED, 0, 0);
}

LRESULT PLManager::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
    if (!data) return 0;
    const CopyDataPacket packet = ReceivedPacket(data);
    const uint8_t* bytes = packet.ReceivedBytes().data();
    const size_t size = packet.ReceivedSize();
    switch (packet.Kind()) {
    case manager::PLCD_NOTIFIER_SENTENCE:
    case manager::PLCD_TRANSLATE_TEXT:
    case manager::PLCD_CAPTURED_WORD:
        return OnStringPacket(static_cast<ULONG_PTR>(packet.Kind()), sender, packet);
    case manager::PLCD_DISABLE_FB_APP: {
        std::u16string executable;
        if (!ReadDisableFloatingButtonApp(bytes, size, executable)) return 0;
        AppendFloatButtonBlackApp(executable);
        return 1;
    }
    case manager::PLCD_DICTIONARY_POINT: {
        DictionaryPoint point;
        if (!ReadDictionaryPoint(bytes, size, point)) return 0;
        dictionaryPoint_ = point;
        PostMessageW(Handle(), manager::WM_PL_DICTIONARY_SHORTCUT, 0, 0);
        return 1;
    }
    case manager::PLCD_REGISTRY_WRITE:
        OnRegistryUpdateRequest(data->dwData, data->cbData, data->lpData);
        return 1;
    case manager::PLCD_OPEN_HTML_WINDOW: {
        HtmlWindowRequest request;
        if (!ReadHtmlWindowRequest(bytes, size, request)) return 0;
        return htmlWindows_.OpenRequest(request, FromOwnThread(), Handle());
    }
    case manager::PLCD_EMAIL_CHECK_REQUEST: {
        EmailCheckRequest request;
        if (!ReadEmailCheckRequest(bytes, size, request)) return 0;
        return OnEmailCheckRequest(request);
    }
    default:
        // A kind nobody sends this window: taken, and nothing done.
        return 1;
    }
}

LRESULT PLManager::OnStringPacket(ULONG_PTR kind, HWND sender, const CopyDataPacket& packet) {
    std::u16string text;
    if (!ReadManagerStringPacket(packet.ReceivedBytes().data(), packet.ReceivedSize(), text)) return 0;
    switch (kind) {
    case manager::PLCD_NOTIFIER_SENTENCE:
        SendNotifierSentence(LiveWindow(sender), ToWide(text));
        break;
    case manager::PLCD_TRANSLATE_TEXT:
        translateText_ = ToWide(text);
        PostMessageW(Handle(), manager::WM_PL_TRANSLATE_TEXT_READY, 0, 0);
        break;
    case manager::PLCD_CAPTURED_WORD:
        capturedWord_ = ToWide(text);
        break;
    default:
        break;
    }
    return 1;
}

LRESULT PLManager::OnEmailCheckRequest(const EmailCheckRequest& request) {
    // The hook of the dialog's Outlook stays in place while its check is under way.
    requests_.SetEmailCheckBitness(request.senderBitness == 32 ? 1 : 2);
    return emailCheck_.Start(request) ? 1 : 0;
}

bool PLManager::SendNotifierSentence(HWND target, const std::wstring& sentence) {
    return notifier_.SendSentence(target, sentence);
}

void PLManager::OnCaretPosition(LPARAM lParam) {
    // The sentence goes to the server for the notifier's popup, or for the floating button's flash.
    if (!ReadRegistryYesNo(L"PLAutoCheck", false) && !ReadProductFlag(L"ShowFloatingButton", false)) return;
    IPickTextCapture* capture = capture_.Get();
    if (!capture) return;
    INT64 window = 0;
    LONG caretX = 0, caretY = 0;
    if (capture->GetCaret(&window, &caretX, &caretY) != S_OK) return;
    const HWND caretWindow = LiveWindow(HandleFromWire(window));
    if (!caretWindow) return;
    // The hook's position is the caret's in the client coordinates of its window; the point taken is a
    // little to its left, on the last character typed rather than past it.
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(caretWindow, &point);
    point.x -= kCaretPointOffset;
    const std::wstring text =
        wordCapture_.CaptureTextAtPoint(caretWindow, point, point, kCaretTextUnits, false, kCaretTextUnits);
    SendNotifierSentence(caretWindow, text);
}

void PLManager::OnDictionaryShortcut(HWND target, int x, int y, int x2, int y2) {
    requests_.SetRememberedTarget(target);
    // The click was kept from the application: the window under it gets the keyboard focus here, so
    // that the hook's copy of the selection reads the right window.
    const HWND foreground = GetForegroundWindow();
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    const bool focused = foreground && GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) &&
                         info.hwndFocus == target;
    if (target && !focused) ActivateWindow(target, true);
    const POINT point = {x, y};
    const POINT point2 = {x2, y2};
    wordUnderMouse_ = wordCapture_.CaptureTextAtPoint(target, point, point2, 10, true, 0);
    LogMessage(LogDebug, LogTray,
               L"Dictionary shortcut was pressed with word under mouse '%s'. About to read translation text...",
               wordUnderMouse_.c_str());
    translateText_.clear();
    // A word of the program's own windows is captured, but no dictionary opens over them.
    if (target && GetWindowThreadProcessId(target, nullptr) == GetCurrentThreadId()) return;
    requests_.TriggerDictionary(target);
}

void PLManager::OnDictionaryShortcutMessage() {
    const DictionaryPoint point = dictionaryPoint_;
    dictionaryPoint_ = DictionaryPoint();
    const HWND target = LiveWindow(HandleFromWire(static_cast<int64_t>(point.targetWindow)));
    OnDictionaryShortcut(target, point.x, point.y, point.x, point.y);
}

void PLManager::OnTranslateTextReady() {
    requests_.Reset();
    if (wordUnderMouse_.empty() && translateText_.empty()) {
        LogMessage(LogDebug, LogTray,
                   L"Although dictionary shortcut was pressed, couldn't find text to translate and there's no word "
                   L"under mouse!");
        return;
    }
    if (!initialised_) return;
    AddStatisticF(L"Dictionary:%s", wordUnderMouse_.c_str());
    LogMessage(LogDebug, LogTray, L"The dictionary opens for the word '%s' with a text of %d characters",
               wordUnderMouse_.c_str(), static_cast<int>(translateText_.size()));
    if (!editorClient_) {
        LogMessage(LogWarning, LogTray, L"The dictionary cannot open: this build has no text document handler");
        return;
    }
    editorClient_->OpenDictionaryWindow(wordUnderMouse_, translateText_, LiveWindow(requests_.RememberedTarget()));
}

void PLManager::OpenEmptyDictionary() {
    if (!initialised_) return;
    AddStatisticF(L"Dictionary:%s", L"");
    if (editorClient_) editorClient_->OpenDictionaryWindow(L"", L"", nullptr);
}

void PLManager::ShowTextTooLongBox(HWND focus, int limit) {
    // The hook may report again while the box is up; the user sees it once.
    if (textTooLongBoxUp_) return;
    textTooLongBoxUp_ = true;
    const std::wstring text = FormatWideString(
        256, L"Text size exceeds the limit of %d characters. Please reduce your selection and try again", limit);
    MessageBoxW(LiveWindow(focus), text.c_str(), L"Penlark", MB_ICONWARNING);
    textTooLongBoxUp_ = false;
}

void PLManager::OnTrayEditorClosed(int code) {
    if (!editorClient_) return;
    editorClient_->OnEditorClosed(code);
    const std::wstring result = editorClient_->ResultText();
    if (code == 1 && !result.empty()) OpenTextInNotepad(result);
}

bool PLManager::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_HOTKEY:
        if (wParam != kHotkeyId) break;
        result = requests_.OnHotKey();
        return true;
    case WM_TIMER:
        if (wParam != HotkeyRequests::kGuardTimerId) break;
        requests_.OnGuardTimer();
        result = 0;
        return true;
    case WM_COPYDATA:
        result = OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return true;
    case manager::WM_PL_EMAIL_CHECK_DONE:
        // Recorded: nothing else tells that the dialog's end came back and the hook may switch again.
        LogMessage(LogInfo, LogTray, L"The e-mail check is done (pending e-mail check bitness %d cleared)",
                   requests_.EmailCheckBitness());
        requests_.SetEmailCheckBitness(0);
        result = 0;
        return true;
    case manager::WM_PL_FB_CREATED:
        floatingButtonWindow_ = LiveWindow(reinterpret_cast<HWND>(wParam));
        result = 1;
        return true;
    case manager::WM_PL_CARET_POSITION:
        OnCaretPosition(lParam);
        result = 1;
        return true;
    case manager::WM_PL_SHOW_FB_HOWTO:
        result = htmlWindows_.ShowFloatingButtonHowTo(Handle());
        return true;
    case manager::WM_PL_TEXT_TOO_LONG:
        ShowTextTooLongBox(reinterpret_cast<HWND>(wParam), static_cast<int>(lParam));
        result = 1;
        return true;
    case manager::WM_PL_DICTIONARY_SHORTCUT:
        OnDictionaryShortcutMessage();
        result = 1;
        return true;
    case manager::WM_PL_TRANSLATE_TEXT_READY:
        OnTranslateTextReady();
        result = 0;
        return true;
    case engine::WM_PL_OPEN_DICTIONARY:
        OpenEmptyDictionary();
        result = 1;
        return true;
    case engine::WM_PL_APPLY_CHANGES:
        if (editorClient_) editorClient_->ReadEditorResult();
        result = 1;
        return true;
    case engine::WM_PL_EDITOR_CLOSED:
        OnTrayEditorClosed(static_cast<int>(wParam));
        result = 1;
        return true;
    case manager::WM_PL_NOTIFIER_CLICKED:
        result = notifier_.OnClicked();
        return true;
    case manager::WM_PL_NOTIFIER_MOUSE_OVER:
        notifier_.OnMouseOver();
        result = 1;
        return true;
    case manager::WM_PL_NOTIFIER_MOUSE_OUT:
        notifier_.OnMouseOut();
        result = 1;
        return true;
    case manager::WM_PL_FB_TARGET_WND:
        requests_.OnFloatingButtonTarget(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam));
        result = 1;
        return true;
    case manager::WM_PL_HOOKED_PROCESS:
        if (wParam != GetCurrentProcessId() && lParam) keyboardHook_.AddHookedProcess(static_cast<DWORD>(wParam));
        result = 1;
        return true;
    case manager::WM_PL_MOUSE_HOOKED_PROCESS:
        if (wParam != GetCurrentProcessId() && lParam) mouseHook_.AddHookedProcess(static_cast<DWORD>(wParam));
        result = 1;
        return true;
    case manager::WM_PL_SETTINGS_CHANGED:
        OnSettingsChanged();
        result = 1;
        return true;
    case engine::WM_PL_REQUEST_STARTED:
    case engine::WM_PL_REQUEST_FINISHED:
        ForwardToTray(message, wParam, lParam);
        result = 1;
        return true;
    case manager::WM_PL_CANT_READ_TARGET_TEXT:
        requests_.OnCantReadTargetText();
        result = 0;
        return true;
    case engine::WM_PL_EDITOR_STARTED:
        requests_.OnEditorStarted();
        result = 0;
        return true;
    case engine::WM_PL_EDITOR_FINISHED:
        requests_.OnEditorFinished();
        result = 0;
        return true;
    case manager::WM_PL_SWITCH_HOOK_BITNESS:
        requests_.SwitchHookBitness(wParam == 1, lParam != 0);
        result = 0;
        return true;
    case engine::WM_PL_OPEN_SAMPLE_TEXT:
        OnStartWriting(true);
        result = 1;
        return true;
    case engine::WM_PL_EDITOR_LOADED:
        if (firstUse_) OnStartWriting(true);
        result = 1;
        return true;
    case manager::WM_PL_QUERY_HOTKEY_MODE:
        result = requests_.OnQueryHotkeyMode();
        return true;
    default:
        break;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

}  // namespace pl
