#include "engine/toolwindows/HtmlToolWindows.h"

#include "common/framework/ComHolders.h"
#include "common/html/PersistWindowPosition.h"
#include "common/http/core/HttpUrl.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireHandle.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"
#include "engine/EngineHost.h"
#include "engine/toolwindows/DictionaryHtmlWindow.h"
#include "engine/toolwindows/core/ToolWindowRules.h"

namespace pl {

namespace {

const wchar_t kDictionaryCaption[] = L"Penlark Dictionary";
const wchar_t kWelcomeCaption[] = L"Welcome to Penlark";
const wchar_t kTemplatesCaption[] = L"Penlark Templates";
const wchar_t kHelpCaption[] = L"Penlark Help";
const wchar_t kSettingsCaption[] = L"Penlark Settings";
const wchar_t kPromotionCaption[] = L"Penlark Promotion";

const RECT kDictionaryRect = {50, 100, 570, 450};
const RECT kWelcomeRect = {50, 100, 656, 670};
const RECT kTemplatesRect = {50, 100, 770, 600};
const RECT kHelpRect = {50, 50, 695, 740};

// A new window object of class T, held by the caller.
template <class T>
ComPtr<T> MakeWindow() {
    IGenericHtmlWindow* made = nullptr;
    if (FAILED(CreateComInstance<T>(IID_IGenericHtmlWindow, reinterpret_cast<void**>(&made)))) return nullptr;
    return ComPtr<T>::Adopt(static_cast<T*>(made));
}

std::unique_ptr<EngineToolWindows> MakeHtmlToolWindows() {
    return std::unique_ptr<EngineToolWindows>(new HtmlToolWindows());
}

RECT ToRect(const WindowRect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

WindowRect WorkArea() {
    const RECT area = GetDesktopWorkArea();
    WindowRect rect;
    rect.left = area.left;
    rect.top = area.top;
    rect.right = area.right;
    rect.bottom = area.bottom;
    return rect;
}

// Raises the open window with that caption; true when there is one.
bool RaiseByCaption(const wchar_t* caption, HWND* found = nullptr) {
    int64_t handle = 0;
    if (!ActivateWindowByTitle(caption, &handle)) return false;
    if (found) *found = HandleFromWire(handle);
    return true;
}

void LogFailure(const wchar_t* window, HRESULT hr) {
    if (FAILED(hr)) LogMessage(LogError, LogGui, L"The %s window could not be shown (hr = %#x)", window, hr);
}

}  // namespace

void UseHtmlToolWindows() { SetEngineToolWindowsFactory(&MakeHtmlToolWindows); }

HtmlToolWindows::HtmlToolWindows() = default;

HtmlToolWindows::~HtmlToolWindows() { Shutdown(); }

GenericHtmlWindow* HtmlToolWindows::Ensure(ComPtr<GenericHtmlWindow>& slot) {
    if (!slot) slot = MakeWindow<GenericHtmlWindow>();
    return slot.Get();
}

HRESULT HtmlToolWindows::ShowPage(GenericHtmlWindow* window, HWND engineWindow, const wchar_t* caption,
                                  const RECT& rect, const wchar_t* folder, const wchar_t* file, HWND* created) {
    if (!window) return E_OUTOFMEMORY;
    Bstr captionText(caption), folderText(folder), fileText(file);
    INT64 handle = 0;
    const HRESULT hr = window->ShowHtmlFile(0, HandleToWire(engineWindow), captionText.Get(), rect, folderText.Get(),
                                            fileText.Get(), &handle);
    if (created) *created = HandleFromWire(handle);
    LogFailure(caption, hr);
    return hr;
}

HRESULT HtmlToolWindows::OpenDictionary(HWND engineWindow, const std::wstring& word) {
    RaiseByCaption(kDictionaryCaption);
    DWORD bundledTranslator = 0;
    ReadRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, L"IsBundledTranslator", bundledTranslator);
    if (bundledTranslator) {
        // The resident program shows the dictionary in its own window.
        if (const HWND resident = CurrentEngineHost().FindResidentWindow()) {
            PostMessageW(resident, wire::engine::WM_PL_OPEN_DICTIONARY, 0, 0);
        }
        return S_OK;
    }
    if (!dictionary_) dictionary_ = MakeWindow<DictionaryHtmlWindow>();
    if (!dictionary_) return S_OK;
    Bstr key(L"DictionaryDlg");
    dictionary_->SetPersistInfo(520, 350, key.Get());
    dictionary_->SetTranslatePhrase(word);
    ShowPage(dictionary_.Get(), engineWindow, kDictionaryCaption, kDictionaryRect, L"dict", L"index.html", nullptr);
    return S_OK;
}

HRESULT HtmlToolWindows::OpenWelcome(HWND engineWindow, HWND* created) {
    if (created) *created = nullptr;
    if (RaiseByCaption(kWelcomeCaption, created)) return S_OK;
    ShowPage(Ensure(welcome_), engineWindow, kWelcomeCaption, kWelcomeRect, L"welcome", L"index.html", created);
    return S_OK;
}

HRESULT HtmlToolWindows::OpenTemplates(HWND engineWindow) {
    if (RaiseByCaption(kTemplatesCaption)) return S_OK;
    GenericHtmlWindow* window = Ensure(templates_);
    if (!window) return S_OK;
    Bstr key(L"TemplatesDlg");
    window->SetPersistInfo(520, 350, key.Get());
    CurrentEngineHost().AddStatistic(L"Templates");
    ShowPage(window, engineWindow, kTemplatesCaption, kTemplatesRect, L"templates", L"index.html", nullptr);
    return S_OK;
}

HRESULT HtmlToolWindows::OpenHelp(HWND engineWindow) {
    if (RaiseByCaption(kHelpCaption)) return S_OK;
    ShowPage(Ensure(help_), engineWindow, kHelpCaption, kHelpRect, L"userGuide", L"userguide.html", nullptr);
    return S_OK;
}

HRESULT HtmlToolWindows::OpenSettings(HWND engineWindow) {
    if (RaiseByCaption(kSettingsCaption)) return S_OK;
    const RECT rect = ToRect(SettingsWindowRect(WorkArea()));
    ShowPage(Ensure(settings_), engineWindow, kSettingsCaption, rect, L"settings", L"index.html", nullptr);
    return S_OK;
}

HRESULT HtmlToolWindows::OpenPromotion(HWND engineWindow, const std::wstring& url, LONG width, LONG height) {
    // The address comes from the server: only a web page is shown, never a file or another scheme.
    if (!IsOpenableWebAddress(ToU16(url))) {
        LogMessage(LogWarning, LogGui, L"The promotion address '%s' is no web address; nothing is shown", url.c_str());
        return S_OK;
    }
    GenericHtmlWindow* window = Ensure(promotion_);
    if (!window) return S_OK;
    const RECT rect = ToRect(PromotionWindowRect(WorkArea(), width, height));
    Bstr caption(kPromotionCaption), address(url);
    INT64 handle = 0;
    LogFailure(kPromotionCaption,
               window->ShowUrl(0, HandleToWire(engineWindow), caption.Get(), rect, address.Get(), &handle));
    return S_OK;
}

void HtmlToolWindows::Shutdown() {
    if (dictionary_) dictionary_->Shutdown();
    dictionary_ = nullptr;
    for (ComPtr<GenericHtmlWindow>* slot : {&welcome_, &templates_, &help_, &settings_, &promotion_}) {
        if (*slot) (*slot)->Shutdown();
        *slot = nullptr;
    }
}

}  // namespace pl
