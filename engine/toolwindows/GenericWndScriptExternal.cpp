#include "engine/toolwindows/GenericWndScriptExternal.h"

#include "common/framework/Guard.h"
#include "common/html/PersistWindowPosition.h"
#include "common/http/core/HttpUrl.h"
#include "common/services/Format.h"
#include "common/services/IniSettings.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"
#include "engine/EngineHost.h"
#include "engine/toolwindows/GenericHtmlWindow.h"
#include "engine/toolwindows/core/ToolWindowRules.h"

namespace pl {

namespace {

namespace msg = wire::engine;

const wchar_t kVersionText[] = L"1.0.6033.0";
// A notify window of another thread answers within this; one that hangs must not hang the page.
const UINT kNotifyTimeoutMs = 5000;

// The phrase option requests, which no window of the system answers: the arrays stay empty.
const UINT kPhraseGrammarOptions = wire::kWmUser + 200;     // 1224
const UINT kPhraseSpellingOptions = wire::kWmUser + 201;    // 1225
const UINT kPhraseThesaurusOptions = wire::kWmUser + 202;   // 1226
const UINT kPhraseEnrichmentOptions = wire::kWmUser + 203;  // 1227


HRESULT ReturnText(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

bool IsOfThisProcess(HWND window) {
    DWORD process = 0;
    return window && GetWindowThreadProcessId(window, &process) && process == GetCurrentProcessId();
}

WindowRect ToWindowRect(const RECT& rect) {
    WindowRect result;
    result.left = rect.left;
    result.top = rect.top;
    result.right = rect.right;
    result.bottom = rect.bottom;
    return result;
}

}  // namespace

GenericWndScriptExternal::GenericWndScriptExternal() { connectionTest_.SetRequestName(L"TestConnection"); }

GenericWndScriptExternal::~GenericWndScriptExternal() { AbortConnectionTest(); }

void GenericWndScriptExternal::Attach(HWND notifyWindow, HWND htmlWindow, GenericHtmlWindow* window) {
    base_.SetNotifyWindow(notifyWindow);
    base_.SetHtmlWindow(htmlWindow);
    window_ = window;
}

void GenericWndScriptExternal::Detach() {
    AbortConnectionTest();
    base_.SetNotifyWindow(nullptr);
    base_.SetHtmlWindow(nullptr);
    window_ = nullptr;
}

void GenericWndScriptExternal::SetTranslatePhrase(const std::wstring& phrase) { translatePhrase_ = Bstr(phrase); }

void GenericWndScriptExternal::AbortConnectionTest() { connectionTest_.Abort(false, CHttpWebClient::kAbortWaitMs); }

bool GenericWndScriptExternal::PageMayUse(const wchar_t* method) const {
    if (window_ && window_->ShowsOwnPage()) return true;
    LogMessage(LogWarning, LogGui, L"[GenericHtml] %s refused: the page shown is not one of the system's own", method);
    return false;
}

LRESULT GenericWndScriptExternal::SendToNotify(UINT message, WPARAM wParam, LPARAM lParam, bool carriesPointer) {
    const HWND notify = base_.NotifyWindow();
    if (!notify) return 0;
    if (carriesPointer && !IsOfThisProcess(notify)) {
        LogMessage(LogWarning, LogGui, L"[GenericHtml] Message %u not sent: its notify window is of another process",
                   message);
        return 0;
    }
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(notify, message, wParam, lParam, SMTO_ABORTIFHUNG, kNotifyTimeoutMs, &answer)) return 0;
    return static_cast<LRESULT>(answer);
}

void GenericWndScriptExternal::PostToNotify(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const HWND notify = base_.NotifyWindow()) PostMessageW(notify, message, wParam, lParam);
}

void GenericWndScriptExternal::PostToWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const HWND window = base_.HtmlWindow()) PostMessageW(window, message, wParam, lParam);
}

// --- The window -----------------------------------------------------------------------------------------

STDMETHODIMP GenericWndScriptExternal::Close() {
    return GuardCom(L"GenericWndScriptExternal::Close", [&]() -> HRESULT {
        PostToWindow(WM_CLOSE, 0, 0);
        AbortConnectionTest();
        return S_OK;
    });
}

STDMETHODIMP GenericWndScriptExternal::Minimize() {
    return GuardCom(L"GenericWndScriptExternal::Minimize", [&] { return base_.Minimize(); });
}

STDMETHODIMP GenericWndScriptExternal::Maximize() {
    return GuardCom(L"GenericWndScriptExternal::Maximize", [&]() -> HRESULT {
        if (window_ && window_->Handle()) window_->ToggleMaximize();
        return S_OK;
    });
}

STDMETHODIMP GenericWndScriptExternal::CaptionMouseDown() {
    return GuardCom(L"GenericWndScriptExternal::CaptionMouseDown", [&] { return base_.CaptionMouseDown(); });
}

STDMETHODIMP GenericWndScriptExternal::ResizeMouseDown() {
    return GuardCom(L"GenericWndScriptExternal::ResizeMouseDown", [&] { return base_.ResizeMouseDown(); });
}

STDMETHODIMP GenericWndScriptExternal::SetTransparentColor(ULONG color) {
    return GuardCom(L"GenericWndScriptExternal::SetTransparentColor", [&]() -> HRESULT {
        const HWND window = base_.HtmlWindow();
        if (!window) return S_OK;
        SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, ColourValueFromPageColour(color), 0, LWA_COLORKEY);
        return S_OK;
    });
}

STDMETHODIMP GenericWndScriptExternal::SetSize(ULONG width, ULONG height) {
    return GuardCom(L"GenericWndScriptExternal::SetSize", [&]() -> HRESULT {
        const RECT area = GetDesktopWorkArea();
        const WindowSize size = ClampPageWindowSize(width, height, {area.right - area.left, area.bottom - area.top});
        PostToWindow(wire::generic::WM_PL_SET_SIZE, 0, MAKELONG(size.width, size.height));
        return S_OK;
    });
}

STDMETHODIMP GenericWndScriptExternal::DockWindow(LONG) {
    return GuardCom(L"GenericWndScriptExternal::DockWindow", [&]() -> HRESULT {
        const HWND window = base_.HtmlWindow();
        RECT rect = {};
        if (!window || !GetWindowRect(window, &rect)) return S_OK;
        const WindowRect docked = DockedWindowRect(ToWindowRect(rect), ToWindowRect(GetDesktopWorkArea()));
        SetWindowPos(window, nullptr, docked.left, docked.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return S_OK;
    });
}

// --- Messages of the floating button and the notifier popup ---------------------------------------------

STDMETHODIMP GenericWndScriptExternal::ShowFBHelp() {
    return GuardCom(L"GenericWndScriptExternal::ShowFBHelp", [&]() -> HRESULT {
        if (const HWND window = base_.HtmlWindow()) SendMessageW(window, wire::floatingbutton::WM_PL_FB_SHOW_HELP, 0, 0);
        return S_OK;
    });
}

STDMETHODIMP GenericWndScriptExternal::DisableFBSession() {
    PostToWindow(wire::floatingbutton::WM_PL_FB_DISABLE_SESSION, 0, 0);
    return S_OK;
}

STDMETHODIMP GenericWndScriptExternal::SimulatePlKey() {
    PostToWindow(wire::floatingbutton::WM_PL_FB_SIMULATE_KEY, 0, 0);
    return S_OK;
}

STDMETHODIMP GenericWndScriptExternal::NotifyMouseOver() {
    PostToWindow(wire::floatingbutton::WM_PL_FB_MOUSE_OVER, 0, 0);
    return S_OK;
}

STDMETHODIMP GenericWndScriptExternal::NotifyMouseOut() {
    PostToWindow(wire::floatingbutton::WM_PL_FB_MOUSE_OUT, 0, 0);
    return S_OK;
}

STDMETHODIMP GenericWndScriptExternal::NotifyHtmlLinkClicked(ULONG userDefinedId) {
    PostToNotify(wire::manager::WM_PL_NOTIFIER_CLICKED, userDefinedId, 0);
    return S_OK;
}

STDMETHODIMP GenericWndScriptExternal::NotifyHtmlMouseOver() {
    PostToNotify(wire::manager::WM_PL_NOTIFIER_MOUSE_OVER, 0, 0);
    return S_OK;
}

STDMETHODIMP GenericWndScriptExternal::NotifyHtmlMouseOut() {
    PostToNotify(wire::manager::WM_PL_NOTIFIER_MOUSE_OUT, 0, 0);
    return S_OK;
}

// --- Requests to the notify window ----------------------------------------------------------------------

STDMETHODIMP GenericWndScriptExternal::ApplyTemplate(BSTR templateStr) {
    return GuardCom(L"GenericWndScriptExternal::ApplyTemplate", [&]() -> HRESULT {
        // The engine opens Notepad with the text: a program of the user's, so only for our own pages.
        if (SysStringLen(templateStr) == 0 || !PageMayUse(L"ApplyTemplate")) return S_OK;
        SendToNotify(msg::WM_PL_APPLY_TEMPLATE, reinterpret_cast<WPARAM>(templateStr), 0, true);
        return S_OK;
    });
}

STDMETHODIMP GenericWndScriptExternal::UpdatePhraseText(BSTR newText) {
    return GuardCom(L"GenericWndScriptExternal::UpdatePhraseText", [&]() -> HRESULT {
        SendToNotify(msg::WM_PL_UPDATE_PHRASE_TEXT, reinterpret_cast<WPARAM>(newText ? newText : L""), phraseValue_,
                     true);
        return S_OK;
    });
}

STDMETHODIMP GenericWndScriptExternal::Help() {
    return GuardCom(L"GenericWndScriptExternal::Help", [&]() -> HRESULT {
        SendToNotify(msg::WM_PL_OPEN_HELP, 0, 0, false);
        return S_OK;
    });
}

STDMETHODIMP GenericWndScriptExternal::OpenSampleText() {
    return GuardCom(L"GenericWndScriptExternal::OpenSampleText", [&]() -> HRESULT {
        SendToNotify(msg::WM_PL_OPEN_SAMPLE_TEXT, 0, 0, false);
        return S_OK;
    });
}

STDMETHODIMP GenericWndScriptExternal::NotifySettingsChanged() {
    return GuardCom(L"GenericWndScriptExternal::NotifySettingsChanged", [&]() -> HRESULT {
        if (const HWND resident = CurrentEngineHost().FindResidentWindow()) {
            PostMessageW(resident, wire::manager::WM_PL_SETTINGS_CHANGED, 0, 0);
        }
        return S_OK;
    });
}

HRESULT GenericWndScriptExternal::PhraseOptions(UINT message, SAFEARRAY** options) {
    if (!options) return E_POINTER;
    *options = nullptr;
    return GuardCom(L"GenericWndScriptExternal::PhraseOptions", [&]() -> HRESULT {
        SendToNotify(message, reinterpret_cast<WPARAM>(options), phraseValue_, true);
        // Nothing of the system fills the list; the page gets an empty one rather than none.
        if (!*options) *options = SafeArray::CreateVector(VT_VARIANT, 0).Detach();
        return *options ? S_OK : E_OUTOFMEMORY;
    });
}

STDMETHODIMP GenericWndScriptExternal::PhraseGrammerOptions(SAFEARRAY** options) {
    return PhraseOptions(kPhraseGrammarOptions, options);
}
STDMETHODIMP GenericWndScriptExternal::PhraseSpellingOptions(SAFEARRAY** options) {
    return PhraseOptions(kPhraseSpellingOptions, options);
}
STDMETHODIMP GenericWndScriptExternal::PhraseThesaurusOptions(SAFEARRAY** options) {
    return PhraseOptions(kPhraseThesaurusOptions, options);
}
STDMETHODIMP GenericWndScriptExternal::PhraseEnrichmentOptions(SAFEARRAY** options) {
    return PhraseOptions(kPhraseEnrichmentOptions, options);
}

STDMETHODIMP GenericWndScriptExternal::PhraseOriginalText(BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;  // there is no phrase in a tool window
    return S_OK;
}

// --- Data for the page ----------------------------------------------------------------------------------

STDMETHODIMP GenericWndScriptExternal::GetTranslatePhrase(BSTR* phrase) {
    if (!phrase) return E_POINTER;
    *phrase = nullptr;
    if (translatePhrase_.IsNull()) return S_OK;
    *phrase = translatePhrase_.Copy().Detach();
    return *phrase ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP GenericWndScriptExternal::GetHelpURL(BSTR* url) {
    if (!url) return E_POINTER;
    *url = nullptr;
    return GuardCom(L"GenericWndScriptExternal::GetHelpURL", [&]() -> HRESULT {
        if (CHttpWebClient::IsInternetConnected()) {
            *url = GetRegistryStringAsBstr(kSoftwareUrlsKey, L"UserGuide", false, L"");
            return *url ? S_OK : E_OUTOFMEMORY;
        }
        return ReturnText(FindHtmlFolder(GetCurrentModule()) + L"welcome\\noconnection.html", url);
    });
}

STDMETHODIMP GenericWndScriptExternal::Version(BSTR* version) { return ReturnText(kVersionText, version); }

STDMETHODIMP GenericWndScriptExternal::AvailableProfiles(SAFEARRAY** profiles) {
    if (!profiles) return E_POINTER;
    *profiles = nullptr;
    return GuardCom(L"GenericWndScriptExternal::AvailableProfiles", [&]() -> HRESULT {
        std::vector<std::wstring> names;
        for (const ServerProfile& profile : LoadProfilesFromRegistry()) names.push_back(ToWide(profile.name));
        *profiles = SafeArray::FromStrings(names).Detach();
        return *profiles ? S_OK : E_OUTOFMEMORY;
    });
}

STDMETHODIMP GenericWndScriptExternal::AddStatistics(BSTR message) {
    return GuardCom(L"GenericWndScriptExternal::AddStatistics", [&]() -> HRESULT {
        CurrentEngineHost().AddStatistic(BstrText(message));
        return S_OK;
    });
}

STDMETHODIMP GenericWndScriptExternal::AddLog(ULONG severity, BSTR message) {
    // The page's text is the argument of the format, never the format.
    const int level = severity > LogError ? LogError : static_cast<int>(severity);
    LogMessage(level, LogLogic, L"%s", BstrText(message).c_str());
    return S_OK;
}

// --- The connection test --------------------------------------------------------------------------------

STDMETHODIMP GenericWndScriptExternal::TestConnection(ULONG timeout) {
    return GuardCom(L"GenericWndScriptExternal::TestConnection", [&]() -> HRESULT {
        const CIniSettings settings;
        std::wstring url = settings.GetServer();
        if (settings.GetPort() != 80) url = FormatWideString(512, L"%s:%d", url.c_str(), settings.GetPort());
        connectionTest_.SetHeader(L"Content-Type", L"application/x-www-form-urlencoded");
        connectionTest_.SetHeaderText(L"Content-Type: application/x-www-form-urlencoded\r\n");
        connectionTest_.SetTimeout(timeout > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(timeout));
        if (!connectionTest_.GetAsync(url, L"", this, &GenericWndScriptExternal::OnTestConnectionDone, nullptr)) {
            // Refused before it started (an address that cannot be split): the page hears it as a failure.
            PostToWindow(wire::generic::WM_PL_TEST_CONNECTION_DONE, connectionTest_.Result(), 0);
        }
        return S_OK;
    });
}

void GenericWndScriptExternal::OnTestConnectionDone(void* context, HttpRequestResult result) {
    if (result == HttpResultAborted) return;
    static_cast<GenericWndScriptExternal*>(context)->PostToWindow(wire::generic::WM_PL_TEST_CONNECTION_DONE,
                                                                   static_cast<WPARAM>(result), 0);
}

// --- What every page may call, the privileged ones only from our own pages ------------------------------

STDMETHODIMP GenericWndScriptExternal::GetUserID(BSTR* userId) {
    return GuardCom(L"GenericWndScriptExternal::GetUserID", [&] { return base_.GetUserID(userId); });
}
STDMETHODIMP GenericWndScriptExternal::GetLanguageID(ULONG* languageId) {
    return GuardCom(L"GenericWndScriptExternal::GetLanguageID", [&] { return base_.GetLanguageID(languageId); });
}
STDMETHODIMP GenericWndScriptExternal::SetLanguageID(ULONG languageId) {
    return GuardCom(L"GenericWndScriptExternal::SetLanguageID", [&]() -> HRESULT {
        return PageMayUse(L"SetLanguageID") ? base_.SetLanguageID(languageId) : S_OK;
    });
}
STDMETHODIMP GenericWndScriptExternal::GetDictionaryURL(BSTR* url) {
    return GuardCom(L"GenericWndScriptExternal::GetDictionaryURL", [&] { return base_.GetDictionaryURL(url); });
}
STDMETHODIMP GenericWndScriptExternal::GetSmallLandingURL(BSTR* url) {
    return GuardCom(L"GenericWndScriptExternal::GetSmallLandingURL", [&] { return base_.GetSmallLandingURL(url); });
}
STDMETHODIMP GenericWndScriptExternal::GetWelcomeURL(BSTR* url) {
    return GuardCom(L"GenericWndScriptExternal::GetWelcomeURL", [&] { return base_.GetWelcomeURL(url); });
}
STDMETHODIMP GenericWndScriptExternal::GetVersion(BSTR* version) {
    return GuardCom(L"GenericWndScriptExternal::GetVersion", [&] { return base_.GetVersion(version); });
}
STDMETHODIMP GenericWndScriptExternal::GetDist(ULONG* dist) {
    return GuardCom(L"GenericWndScriptExternal::GetDist", [&] { return base_.GetDist(dist); });
}
STDMETHODIMP GenericWndScriptExternal::SetRegistryValue(BSTR keyName, BSTR value) {
    return GuardCom(L"GenericWndScriptExternal::SetRegistryValue", [&]() -> HRESULT {
        return PageMayUse(L"SetRegistryValue") ? base_.SetRegistryValue(keyName, value) : S_OK;
    });
}
STDMETHODIMP GenericWndScriptExternal::GetRegistryValue(BSTR keyName, BSTR value, BSTR* outValue) {
    return GuardCom(L"GenericWndScriptExternal::GetRegistryValue",
                    [&] { return base_.GetRegistryValue(keyName, value, outValue); });
}
STDMETHODIMP GenericWndScriptExternal::SetDWORDRegistryValue(BSTR keyName, ULONG value) {
    return GuardCom(L"GenericWndScriptExternal::SetDWORDRegistryValue", [&]() -> HRESULT {
        return PageMayUse(L"SetDWORDRegistryValue") ? base_.SetDWORDRegistryValue(keyName, value) : S_OK;
    });
}
STDMETHODIMP GenericWndScriptExternal::GetDWORDRegistryValue(BSTR keyName, ULONG defaultValue, ULONG* value) {
    return GuardCom(L"GenericWndScriptExternal::GetDWORDRegistryValue",
                    [&] { return base_.GetDWORDRegistryValue(keyName, defaultValue, value); });
}
STDMETHODIMP GenericWndScriptExternal::GetDomainCookies(BSTR domain, BSTR* cookies) {
    if (!cookies) return E_POINTER;
    *cookies = nullptr;
    return GuardCom(L"GenericWndScriptExternal::GetDomainCookies", [&]() -> HRESULT {
        return PageMayUse(L"GetDomainCookies") ? base_.GetDomainCookies(domain, cookies) : S_OK;
    });
}
STDMETHODIMP GenericWndScriptExternal::GetDomainCookie(BSTR domain, BSTR cookieName, BSTR* cookieVal) {
    if (!cookieVal) return E_POINTER;
    *cookieVal = nullptr;
    return GuardCom(L"GenericWndScriptExternal::GetDomainCookie", [&]() -> HRESULT {
        return PageMayUse(L"GetDomainCookie") ? base_.GetDomainCookie(domain, cookieName, cookieVal) : S_OK;
    });
}
STDMETHODIMP GenericWndScriptExternal::MsgBox(BSTR text, BSTR caption, UINT type, INT* result) {
    if (!result) return E_POINTER;
    *result = 0;
    return GuardCom(L"GenericWndScriptExternal::MsgBox", [&]() -> HRESULT {
        if (!PageMayUse(L"MsgBox")) return S_OK;
        LONG pressed = 0;
        const HRESULT hr = base_.MsgBox(text, caption, type, &pressed);
        *result = static_cast<INT>(pressed);
        return hr;
    });
}

STDMETHODIMP GenericWndScriptExternal::OpenDefaultBrowser(BSTR url) {
    return GuardCom(L"GenericWndScriptExternal::OpenDefaultBrowser", [&]() -> HRESULT {
        const std::wstring address = BstrText(url);
        if (!PageMayUse(L"OpenDefaultBrowser")) return S_OK;
        if (!IsOpenableWebAddress(ToU16(address))) {
            LogMessage(LogWarning, LogLogic, L"OpenDefaultBrowser refused the address '%s'", address.c_str());
            return S_OK;
        }
        const int result = CurrentEngineHost().OpenInBrowser(address);
        if (result <= 32) LogMessage(LogError, LogLogic, L"OpenDefaultBrowser failed with error %d", result);
        return S_OK;
    });
}

}  // namespace pl
