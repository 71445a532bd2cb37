#include "tray/ScriptExternal.h"

#include <shellapi.h>

#include "common/core/ServerProfile.h"
#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/http/core/HttpUrl.h"
#include "common/services/Format.h"
#include "common/services/IniSettings.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"
#include "tray/DictModeHtmlWindow.h"

namespace pl {

namespace {

const wchar_t kFormContentType[] = L"application/x-www-form-urlencoded";
const wchar_t kExternalVersion[] = L"1.0.6033.0";

struct NameEntry {
    const wchar_t* name;
    DISPID id;
    UINT arguments;
};

const NameEntry kNames[] = {
    {L"Close", ScriptExternal::kClose, 0},
    {L"CaptionMouseDown", ScriptExternal::kCaptionMouseDown, 0},
    {L"Minimize", ScriptExternal::kMinimize, 0},
    {L"Maximize", ScriptExternal::kMaximize, 0},
    {L"ResizeMouseDown", ScriptExternal::kResizeMouseDown, 0},
    {L"TestConnection", ScriptExternal::kTestConnection, 1},
    {L"SetRegistryValue", ScriptExternal::kSetRegistryValue, 2},
    {L"GetRegistryValue", ScriptExternal::kGetRegistryValue, 2},
    {L"SetDWORDRegistryValue", ScriptExternal::kSetDwordRegistryValue, 2},
    {L"GetDWORDRegistryValue", ScriptExternal::kGetDwordRegistryValue, 2},
    {L"GetUserID", ScriptExternal::kGetUserId, 0},
    {L"GetTranslatePhrase", ScriptExternal::kGetTranslatePhrase, 0},
    {L"GetTranslateText", ScriptExternal::kGetTranslateText, 0},
    {L"GetDictionaryURL", ScriptExternal::kGetDictionaryUrl, 0},
    {L"GetSmallLandingURL", ScriptExternal::kGetSmallLandingUrl, 0},
    {L"SetSize", ScriptExternal::kSetSize, 2},
    {L"AddLog", ScriptExternal::kAddLog, 2},
    {L"version", ScriptExternal::kVersion, 0},
    {L"AvailableProfiles", ScriptExternal::kAvailableProfiles, 0},
    {L"NotifySettingsChanged", ScriptExternal::kNotifySettingsChanged, 0},
    {L"SetProperty", ScriptExternal::kSetProperty, 2},
    {L"GetProperty", ScriptExternal::kGetProperty, 1},
    {L"SetTransparentColor", ScriptExternal::kSetTransparentColor, 1},
    {L"OpenDefaultBrowser", ScriptExternal::kOpenDefaultBrowser, 1},
};

const NameEntry* EntryOf(DISPID id) {
    for (const NameEntry& entry : kNames) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

INT_PTR ShellOpen(const std::wstring& url) {
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

ScriptExternal::BrowserOpener g_browserOpener = &ShellOpen;

// The argument in script order (the array holds them last first), as the type the method takes.
class Arguments {
public:
    explicit Arguments(DISPPARAMS* params) : params_(params) {}
    HRESULT Text(UINT index, std::wstring& text) const {
        Variant value;
        HRESULT hr = VariantChangeType(value.Out(), At(index), 0, VT_BSTR);
        if (SUCCEEDED(hr)) text = BstrText(V_BSTR(&value.Get()));
        return hr;
    }
    HRESULT Number(UINT index, LONG& number) const {
        Variant value;
        HRESULT hr = VariantChangeType(value.Out(), At(index), 0, VT_I4);
        if (SUCCEEDED(hr)) number = V_I4(&value.Get());
        return hr;
    }
    VARIANT* At(UINT index) const { return &params_->rgvarg[params_->cArgs - 1 - index]; }

private:
    DISPPARAMS* params_;
};

HRESULT ReturnText(VARIANT* result, const std::wstring& text) {
    if (!result) return S_OK;
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return V_BSTR(result) ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReturnBstr(VARIANT* result, BSTR text) {
    if (!result) {
        SysFreeString(text);
        return S_OK;
    }
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = text;
    return S_OK;
}

}  // namespace

void ScriptExternal::SetBrowserOpenerForTesting(BrowserOpener opener) { g_browserOpener = opener ? opener : &ShellOpen; }

ScriptExternal::~ScriptExternal() {
    connectionClient_.Abort(false, CHttpWebClient::kAbortWaitMs);
    for (auto& property : properties_) VariantClear(&property.second);
}

void ScriptExternal::Attach(HWND notify, HWND window, DictModeHtmlWindow* owner) {
    SetNotifyWindow(notify);
    SetHtmlWindow(window);
    window_ = window;
    owner_ = owner;
    if (!window) connectionClient_.Abort(false, CHttpWebClient::kAbortWaitMs);
}

bool ScriptExternal::Privileged() const { return owner_ && owner_->ShowsOwnPage(); }

STDMETHODIMP ScriptExternal::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP ScriptExternal::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP ScriptExternal::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return GuardCom(L"ScriptExternal::GetIDsOfNames", [&]() -> HRESULT {
        if (!names || !ids) return E_POINTER;
        if (count != 1) return E_UNEXPECTED;
        for (const NameEntry& entry : kNames) {
            if (names[0] && _wcsicmp(names[0], entry.name) == 0) {
                ids[0] = entry.id;
                return S_OK;
            }
        }
        LogMessage(LogError, LogTray, L"GetIDsOfNames: Property '%s' doesn't exist!", names[0] ? names[0] : L"");
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    });
}

STDMETHODIMP ScriptExternal::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                    UINT*) {
    return GuardCom(L"ScriptExternal::Invoke", [&]() -> HRESULT {
        const NameEntry* entry = EntryOf(id);
        if (!entry) return S_OK;  // a number outside the table: nothing done
        DISPPARAMS none = {};
        if (!params) params = &none;
        if (params->cArgs != entry->arguments) return E_INVALIDARG;
        if (result) VariantInit(result);
        return Call(id, params, result);
    });
}

HRESULT ScriptExternal::Call(DISPID id, DISPPARAMS* params, VARIANT* result) {
    const Arguments args(params);
    std::wstring text, second;
    LONG number = 0, other = 0;
    HRESULT hr = S_OK;
    switch (id) {
    case kClose:
        if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
        connectionClient_.Abort(false, CHttpWebClient::kAbortWaitMs);
        return S_OK;
    case kCaptionMouseDown:
        return CaptionMouseDown();
    case kMinimize:
        return Minimize();
    case kMaximize:
        if (owner_) owner_->ToggleMaximized();
        return S_OK;
    case kResizeMouseDown:
        return ResizeMouseDown();
    case kTestConnection:
        if (FAILED(hr = args.Number(0, number))) return hr;
        TestConnection(number);
        return S_OK;
    case kSetRegistryValue: {
        if (FAILED(hr = args.Text(0, text)) || FAILED(hr = args.Text(1, second))) return hr;
        if (!Privileged()) return S_OK;
        Bstr name(text), value(second);
        return SetRegistryValue(name.Get(), value.Get());
    }
    case kGetRegistryValue: {
        if (FAILED(hr = args.Text(0, text)) || FAILED(hr = args.Text(1, second))) return hr;
        Bstr name(text), fallback(second);
        BSTR value = nullptr;
        if (FAILED(hr = GetRegistryValue(name.Get(), fallback.Get(), &value))) return hr;
        return ReturnBstr(result, value);
    }
    case kSetDwordRegistryValue: {
        if (FAILED(hr = args.Text(0, text)) || FAILED(hr = args.Number(1, number))) return hr;
        if (!Privileged()) return S_OK;
        Bstr name(text);
        return SetDWORDRegistryValue(name.Get(), static_cast<ULONG>(number));
    }
    case kGetDwordRegistryValue: {
        if (FAILED(hr = args.Text(0, text)) || FAILED(hr = args.Number(1, number))) return hr;
        Bstr name(text);
        ULONG value = 0;
        if (FAILED(hr = GetDWORDRegistryValue(name.Get(), static_cast<ULONG>(number), &value))) return hr;
        if (result) {
            V_VT(result) = VT_UI4;
            V_UI4(result) = value;
        }
        return S_OK;
    }
    case kGetUserId: {
        BSTR value = nullptr;
        if (FAILED(hr = GetUserID(&value))) return hr;
        return ReturnBstr(result, value);
    }
    case kGetTranslatePhrase:
        return ReturnText(result, translatePhrase_);
    case kGetTranslateText:
        return ReturnText(result, translateText_);
    case kGetDictionaryUrl:
    case kGetSmallLandingUrl: {
        BSTR value = nullptr;
        hr = id == kGetDictionaryUrl ? GetDictionaryURL(&value) : GetSmallLandingURL(&value);
        if (FAILED(hr)) return hr;
        if (SysStringLen(value) == 0) {
            LogMessage(LogError, LogTray, id == kGetDictionaryUrl ? L"DictUrl is missing from registry"
                                                                  : L"SmallLandingUrl is missing from registry");
        }
        return ReturnBstr(result, value);
    }
    case kSetSize:
        if (FAILED(hr = args.Number(0, number)) || FAILED(hr = args.Number(1, other))) return hr;
        if (owner_) owner_->ResizeTo(number, other);
        return S_OK;
    case kAddLog:
        if (FAILED(hr = args.Number(0, number)) || FAILED(hr = args.Text(1, text))) return hr;
        if (number < LogDebug || number > LogError) number = LogError;
        LogMessage(static_cast<LogSeverity>(number), LogScript, L"%s", text.c_str());
        return S_OK;
    case kVersion:
        return ReturnText(result, kExternalVersion);
    case kAvailableProfiles: {
        const std::vector<ServerProfile> profiles = LoadProfilesFromRegistry();
        SAFEARRAY* names = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(profiles.size()));
        if (!names) return E_OUTOFMEMORY;
        for (LONG i = 0; i < static_cast<LONG>(profiles.size()); ++i) {
            Variant name;
            ReturnText(name.Out(), ToWide(profiles[static_cast<size_t>(i)].name));
            SafeArrayPutElement(names, &i, &name.Get());
        }
        if (!result) {
            SafeArrayDestroy(names);
            return S_OK;
        }
        V_VT(result) = VT_ARRAY | VT_VARIANT;
        V_ARRAY(result) = names;
        return S_OK;
    }
    case kNotifySettingsChanged:
        if (NotifyWindow()) PostMessageW(NotifyWindow(), wire::manager::WM_PL_SETTINGS_CHANGED, 0, 0);
        return S_OK;
    case kSetProperty: {
        if (FAILED(hr = args.Text(0, text))) return hr;
        VARIANT copy;
        VariantInit(&copy);
        if (FAILED(hr = VariantCopyInd(&copy, args.At(1)))) return hr;
        VARIANT& slot = properties_[text];
        VariantClear(&slot);
        slot = copy;
        return S_OK;
    }
    case kGetProperty: {
        if (FAILED(hr = args.Text(0, text))) return hr;
        const auto found = properties_.find(text);
        if (found == properties_.end() || !result) return S_OK;
        return VariantCopy(result, &found->second);
    }
    case kSetTransparentColor:
        if (FAILED(hr = args.Number(0, number))) return hr;
        SetTransparentColor(static_cast<DWORD>(number));
        return S_OK;
    case kOpenDefaultBrowser:
        if (FAILED(hr = args.Text(0, text))) return hr;
        if (Privileged()) OpenDefaultBrowser(text);
        return S_OK;
    default:
        return S_OK;
    }
}

void ScriptExternal::TestConnection(int timeoutMs) {
    CIniSettings settings;
    std::wstring url = settings.GetServer();
    if (settings.GetPort() != 80) url = FormatWideString(1024, L"%s:%d", url.c_str(), settings.GetPort());
    connectionClient_.SetHeaderText(std::wstring(L"Content-Type: ") + kFormContentType + L"\r\n");
    connectionClient_.SetHeader(L"Content-Type", kFormContentType);
    connectionClient_.SetTimeout(timeoutMs);
    connectionClient_.SetRequestName(L"TestConnection");
    if (!connectionClient_.GetAsync(url, std::wstring(), this, &ScriptExternal::OnTestConnectionDone, nullptr)) {
        OnTestConnectionDone(this, connectionClient_.Result());
    }
}

void ScriptExternal::OnTestConnectionDone(void* context, HttpRequestResult result) {
    ScriptExternal* self = static_cast<ScriptExternal*>(context);
    if (result == HttpResultAborted || !self->window_) return;
    PostMessageW(self->window_, wire::generic::WM_PL_TEST_CONNECTION_DONE, static_cast<WPARAM>(result), 0);
}

void ScriptExternal::SetTransparentColor(DWORD rgb) {
    if (!window_) return;
    // The page writes 0xRRGGBB; the system's colour has red in its low byte.
    colorKey_ = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    hasColorKey_ = true;
    SetWindowLongW(window_, GWL_EXSTYLE, GetWindowLongW(window_, GWL_EXSTYLE) | WS_EX_LAYERED);
    if (owner_ && owner_->DictionaryMode()) {
        SetLayeredWindowAttributes(window_, colorKey_, owner_->Alpha(), LWA_COLORKEY | LWA_ALPHA);
    } else {
        SetLayeredWindowAttributes(window_, colorKey_, 0, LWA_COLORKEY);
    }
}

void ScriptExternal::OpenDefaultBrowser(const std::wstring& url) {
    // Only a web address, whole: anything else could name a program or a file, or carry arguments.
    if (!IsOpenableWebAddress(ToU16(url))) return;
    const INT_PTR result = g_browserOpener(url);
    if (result <= 32) LogMessage(LogError, LogLogic, L"OpenDefaultBrowser failed with error %d", static_cast<int>(result));
}

}  // namespace pl
