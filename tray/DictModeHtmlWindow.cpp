#include "tray/DictModeHtmlWindow.h"

#include <algorithm>

#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/http/HttpRequestResult.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "tray/ScriptExternal.h"
#include "tray/TrayResources.h"

namespace pl {

namespace {

const wchar_t kMissingPages[] =
    L"Penlark cannot start due to missing html files.\n\nPlease restart your computer. If the problem persists, "
    L"please reinstall Penlark.";

// Only the low 32 bits of a handle name a window in this process.
HWND WindowFrom(INT64 value) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<UINT32>(value))); }

void ShowMissingPagesBox(const std::wstring& text, const std::wstring& caption) {
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

}  // namespace

DictModeHtmlWindow::DictModeHtmlWindow() : showBox_(&ShowMissingPagesBox) { SetName(L"DictModeHtml"); }

DictModeHtmlWindow::~DictModeHtmlWindow() { DestroyParts(); }

// ---------------------------------------------------------------------------------------------------
// Showing

HRESULT DictModeHtmlWindow::Open(INT64 parent, INT64 notify, const std::wstring& caption, const RECT& rect,
                                 const std::wstring& folder, const std::wstring& file, bool dictionaryMode,
                                 INT64* created) {
    notify_ = WindowFrom(notify);
    dictionaryMode_ = dictionaryMode;
    return ShowHtmlFile(parent, notify, caption, rect, folder, file, created);
}

HRESULT DictModeHtmlWindow::ShowHtmlFile(INT64 parent, INT64 notify, const std::wstring& caption, const RECT& rect,
                                         const std::wstring& folder, const std::wstring& file, INT64* created) {
    const std::wstring base = HtmlFolder() + folder + L"\\";
    const std::wstring page = LoadHtmlFile(base + file, base);
    if (page.empty()) {
        if (created) *created = 0;
        showBox_(kMissingPages, L"ERROR");
        return E_UNEXPECTED;
    }
    return ShowHtml(parent, notify, caption, rect, page, created);
}

HRESULT DictModeHtmlWindow::ShowHtml(INT64 parent, INT64 notify, const std::wstring& caption, const RECT& rect,
                                     const std::wstring& html, INT64* created) {
    return Show(WindowFrom(parent), WindowFrom(notify), caption, rect, html, false, created);
}

HRESULT DictModeHtmlWindow::ShowUrl(INT64 parent, INT64 notify, const std::wstring& caption, const RECT& rect,
                                    const std::wstring& url, INT64* created) {
    return Show(WindowFrom(parent), WindowFrom(notify), caption, rect, url, true, created);
}

HRESULT DictModeHtmlWindow::Show(HWND parent, HWND notify, const std::wstring& caption, const RECT& rect,
                                 const std::wstring& content, bool isAddress, INT64* created) {
    if (created) *created = 0;
    parent_ = parent;
    // A show always starts from nothing: the page's external of the last show goes with it.
    DestroyParts();
    RegisterKeyboardHook();

    windowRect_ = rect;
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    HWND window = nullptr;
    if (parent) {
        window = CreateHtmlWindow(parent, &rect, L"", WS_CHILD | WS_VISIBLE);
    } else {
        // Off-screen until the page has loaded: same size, right edge at x = 0, top at y = 0.
        const RECT offScreen = {-width, 0, 0, height};
        window = CreateHtmlWindow(nullptr, &offScreen, L"", WS_POPUP | WS_VISIBLE | WS_SYSMENU, WS_EX_TOOLWINDOW);
    }
    if (!window) {
        LogMessage(LogError, LogTray, L"[%s] Failed to create the window (error %d)", Name().c_str(),
                   static_cast<int>(GetLastError()));
        return E_FAIL;
    }
    if (created) *created = HandleToWire(window);
    TrimSystemMenu();
    SetWindowTextW(window, caption.c_str());
    icon_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TRAY), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    if (icon_) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));

    CreateBrowserControl();
    InstallSecurityManager();
    if (!external_) {
        ScriptExternal* made = nullptr;
        if (SUCCEEDED(CreateComInstance<ScriptExternal>(IID_IDispatch, reinterpret_cast<void**>(&made)))) {
            external_ = ComPtr<ScriptExternal>::Adopt(made);
        }
    }
    if (external_) {
        external_->Attach(notify, window, this);
        SetExternalDispatch(external_.Get());
    }
    AdviseBrowserEvents(true);
    return isAddress ? Navigate(content.c_str()) : SetHtml(content);
}

HRESULT DictModeHtmlWindow::OnPageLoaded(IDispatch* browserObject, VARIANT*) {
    if (IsFrameEvent(browserObject)) return S_OK;
    const HWND window = Handle();
    if (!window) return S_OK;
    if (!dictionaryMode_) {
        RECT now = {};
        GetWindowRect(window, &now);
        if (now.left < 0 && now.right <= 0) {
            ShowWindow(window, SW_HIDE);
            SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) & ~WS_EX_TOOLWINDOW);
            SetWindowPos(window, nullptr, windowRect_.left, windowRect_.top, windowRect_.right - windowRect_.left,
                         windowRect_.bottom - windowRect_.top, SWP_SHOWWINDOW | SWP_NOZORDER);
        }
    } else if (!firstLoadDone_) {
        PresentDictionaryMode();
    }
    if (!firstLoadDone_ && notify_) PostMessageW(notify_, wire::engine::WM_PL_EDITOR_LOADED, 0, 0);
    firstLoadDone_ = true;
    return S_OK;
}

void DictModeHtmlWindow::PresentDictionaryMode() {
    const HWND window = Handle();
    if (presented_ || !window) return;
    presented_ = true;
    ShowWindow(window, SW_HIDE);
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    DWORD debugEditor = 0;
    ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"DebugEditor", debugEditor);
    alpha_ = debugEditor ? 127 : 0;
    const COLORREF key = external_ ? external_->ColorKey() : 0;
    SetWindowOpacity(alpha_, external_ && external_->HasColorKey() ? &key : nullptr);
    SetWindowPos(window, nullptr, windowRect_.left, windowRect_.top, windowRect_.right - windowRect_.left,
                 windowRect_.bottom - windowRect_.top, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
    CallJScriptWithBool(L"ResetEditor", false);
}

// ---------------------------------------------------------------------------------------------------
// Closing

void DictModeHtmlWindow::OnClose() {
    const HWND window = Handle();
    if (!window) return;
    PersistWindowPosition::OnClose();
    if (dictionaryMode_) {
        // The window stays for the whole run; what the user moved it to is kept for the next start.
        if (!PersistenceKey().empty()) LoadWindowRect(windowRect_);
        PresentDictionaryMode();
        return;
    }
    Close();
}

void DictModeHtmlWindow::Close() { DestroyParts(); }

void DictModeHtmlWindow::ReleaseExternal() {
    if (!external_) return;
    external_->Detach();  // the page may still hold it; it must reach this window no more
    external_ = nullptr;
}

void DictModeHtmlWindow::DestroyParts() {
    ReleaseExternal();
    if (Handle()) SetExternalDispatch(nullptr);
    DestroyBrowser();
    if (icon_) {
        DestroyIcon(icon_);
        icon_ = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------
// Size and keys

void DictModeHtmlWindow::ResizeTo(int width, int height) {
    const HWND window = Handle();
    if (!window || width <= 0 || height <= 0) return;
    // No page may make the window larger than the screen it is on.
    const RECT area = GetDesktopWorkArea();
    width = std::min<int>(width, area.right - area.left);
    height = std::min<int>(height, area.bottom - area.top);
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    windowRect_.right = windowRect_.left + width;
    windowRect_.bottom = windowRect_.top + height;
}

void DictModeHtmlWindow::ToggleMaximized() {
    if (Handle()) ToggleMaximize();
}

bool DictModeHtmlWindow::OnKeyDown(UINT virtualKey, bool keyUp) {
    if (!DocumentHasFocus()) return false;
    if (HtmlWindowBase::OnKeyDown(virtualKey, keyUp)) return true;
    VARIANT key, ctrl;
    VariantInit(&key);
    VariantInit(&ctrl);
    V_VT(&key) = VT_I4;
    V_I4(&key) = static_cast<LONG>(virtualKey);
    V_VT(&ctrl) = VT_BOOL;
    V_BOOL(&ctrl) = GetKeyState(VK_CONTROL) < 0 ? VARIANT_TRUE : VARIANT_FALSE;
    CallJScriptWithArgs(keyUp ? L"OnExternalKeyUp" : L"OnExternalKeyDown", {key, ctrl});
    return false;
}

bool DictModeHtmlWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    switch (message) {
    case WM_SIZE:
        HtmlWindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        UpdateWindow(window);
        result = 0;
        return true;
    case WM_CLOSE:
        OnClose();
        result = 0;
        return true;
    case wire::generic::WM_PL_SET_SIZE:
        ResizeTo(LOWORD(wParam), HIWORD(wParam));
        result = 1;
        return true;
    case wire::generic::WM_PL_TEST_CONNECTION_DONE:
        CallJScriptWithBool(L"TestConnectionDone", wParam == HttpResultOk);
        result = 1;
        return true;
    default:
        return HtmlWindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}

}  // namespace pl
