#include "engine/toolwindows/GenericHtmlWindow.h"

#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireHandle.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"
#include "engine/EngineHost.h"
#include "engine/EngineResources.h"
#include "engine/toolwindows/GenericWndScriptExternal.h"
#include "engine/toolwindows/core/ToolWindowRules.h"

namespace pl {

namespace {

std::wstring g_htmlFolder;

const wchar_t kMissingPages[] =
    L"Penlark cannot start due to missing html files.\n\nPlease restart your computer. If the problem persists, "
    L"please reinstall Penlark.";


// Only the low 32 bits of a handle name a window in this process.
HWND WindowFrom(INT64 value) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<UINT32>(value))); }

// A file name that names a drive ("C:\...") is a path of its own.
bool NamesDrive(const std::wstring& file) { return file.size() >= 2 && file[1] == L':'; }

WindowSize ScreenWorkArea() {
    const RECT area = GetDesktopWorkArea();
    return WindowSize{area.right - area.left, area.bottom - area.top};
}

// The window with the keyboard focus in the foreground window's thread (which may be another
// process's), so that a tool window can hand the focus back where the user left it.
HWND ForegroundFocus(HWND foreground) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    const DWORD thread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    if (!thread || !GetGUIThreadInfo(thread, &info)) return nullptr;
    return info.hwndFocus;
}

}  // namespace

void SetGenericWindowHtmlFolder(const std::wstring& folder) { g_htmlFolder = folder; }

HRESULT CreateGenericHtmlWindow(REFIID iid, void** out) { return CreateComInstance<GenericHtmlWindow>(iid, out); }

GenericHtmlWindow::GenericHtmlWindow() { SetName(L"GenericHtml"); }

GenericHtmlWindow::~GenericHtmlWindow() { DestroyWindowParts(true); }

std::wstring GenericHtmlWindow::PagesFolder() { return g_htmlFolder.empty() ? HtmlFolder() : g_htmlFolder; }

// ---------------------------------------------------------------------------------------------------
// IGenericHtmlWindow

STDMETHODIMP GenericHtmlWindow::ShowUrl(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect, BSTR url,
                                        INT64* hCreatedWnd) {
    return GuardCom(L"GenericHtmlWindow::ShowUrl", [&] {
        return Show(WindowFrom(hParentWnd), WindowFrom(hNotifyWnd), BstrText(caption), rect, BstrText(url), true,
                    hCreatedWnd);
    });
}

STDMETHODIMP GenericHtmlWindow::ShowHtml(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect, BSTR html,
                                         INT64* hCreatedWnd) {
    return GuardCom(L"GenericHtmlWindow::ShowHtml", [&] {
        return Show(WindowFrom(hParentWnd), WindowFrom(hNotifyWnd), BstrText(caption), rect, BstrText(html), false,
                    hCreatedWnd);
    });
}

STDMETHODIMP GenericHtmlWindow::ShowHtmlWithBase(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect,
                                                 BSTR htmlRelFolder, BSTR html, INT64* hCreatedWnd) {
    return GuardCom(L"GenericHtmlWindow::ShowHtmlWithBase", [&] {
        const std::wstring folder = PagesFolder() + BstrText(htmlRelFolder) + L"\\";
        return Show(WindowFrom(hParentWnd), WindowFrom(hNotifyWnd), BstrText(caption), rect,
                    InsertBaseHref(BstrText(html), folder), false, hCreatedWnd);
    });
}

STDMETHODIMP GenericHtmlWindow::ShowHtmlFile(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect,
                                             BSTR htmlRelFolder, BSTR htmlFileName, INT64* hCreatedWnd) {
    return GuardCom(L"GenericHtmlWindow::ShowHtmlFile", [&] {
        return ShowPageFile(WindowFrom(hParentWnd), WindowFrom(hNotifyWnd), caption, rect, htmlRelFolder,
                            htmlFileName, hCreatedWnd);
    });
}

STDMETHODIMP GenericHtmlWindow::ShowToolWndHtml(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect, BSTR html,
                                                INT64* hCreatedWnd) {
    toolWindow_ = true;
    return ShowHtml(hParentWnd, hNotifyWnd, caption, rect, html, hCreatedWnd);
}

STDMETHODIMP GenericHtmlWindow::ShowToolWndHtmlFile(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect,
                                                    BSTR htmlRelFolder, BSTR htmlFileName, INT64* hCreatedWnd) {
    toolWindow_ = true;
    return ShowHtmlFile(hParentWnd, hNotifyWnd, caption, rect, htmlRelFolder, htmlFileName, hCreatedWnd);
}

STDMETHODIMP GenericHtmlWindow::Shutdown() {
    return GuardCom(L"GenericHtmlWindow::Shutdown", [&]() -> HRESULT {
        DestroyWindowParts(true);
        return S_OK;
    });
}

STDMETHODIMP GenericHtmlWindow::SetTopmost(LONG isTopmost) {
    topmost_ = isTopmost;
    return S_OK;
}

STDMETHODIMP GenericHtmlWindow::SetPersistInfo(INT minWidth, INT minHeight, BSTR regKeyName) {
    return GuardCom(L"GenericHtmlWindow::SetPersistInfo", [&]() -> HRESULT {
        const WindowSize minimum = ClampMinimumWindowSize(minWidth, minHeight, ScreenWorkArea());
        SetMinimumSize(minimum.width, minimum.height);
        SetPersistenceKey(BstrText(regKeyName));
        return S_OK;
    });
}

// ---------------------------------------------------------------------------------------------------
// Showing

HRESULT GenericHtmlWindow::ShowPageFile(HWND parent, HWND notify, BSTR caption, const RECT& rect, BSTR relativeFolder,
                                        BSTR fileName, INT64* created) {
    const std::wstring folder = PagesFolder() + BstrText(relativeFolder) + L"\\";
    const std::wstring name = BstrText(fileName);
    const std::wstring path = NamesDrive(name) ? name : folder + name;
    const std::wstring page = LoadHtmlFile(path, folder);
    if (page.empty()) {
        CurrentEngineHost().ShowMessageBox(nullptr, kMissingPages, L"ERROR", MB_OK);
        return E_UNEXPECTED;
    }
    return Show(parent, notify, BstrText(caption), rect, page, false, created);
}

HRESULT GenericHtmlWindow::Show(HWND parent, HWND notify, const std::wstring& caption, const RECT& rect,
                                const std::wstring& content, bool isAddress, INT64* created) {
    if (created) *created = 0;
    DestroyWindowParts(!keepExternal_);
    shown_ = false;
    fellBack_ = false;

    const DWORD style = WS_POPUP | WS_VISIBLE | (toolWindow_ ? 0 : WS_SYSMENU);
    const DWORD exStyle = WS_EX_TOOLWINDOW | (topmost_ ? WS_EX_TOPMOST : 0);
    if (keyboard_) RegisterKeyboardHook();

    windowRect_ = rect;
    if (!PersistenceKey().empty()) {
        SetDefaultRect(rect);
        LoadWindowRect(windowRect_);
    }

    const HWND foreground = GetForegroundWindow();
    const HWND focus = ForegroundFocus(foreground);

    // Off-screen until the page has loaded: same size, right edge at x = 0, top at y = 0.
    const LONG width = windowRect_.right - windowRect_.left;
    const LONG height = windowRect_.bottom - windowRect_.top;
    const RECT offScreen = {-width, 0, 0, height};
    if (!g_htmlFolder.empty()) SetHtmlFolder(g_htmlFolder);
    const HWND window = CreateHtmlWindow(parent, &offScreen, L"", style, exStyle);
    if (!window) {
        LogMessage(LogError, LogGui, L"[%s] Failed to create the window (error %d)", Name().c_str(),
                   static_cast<int>(GetLastError()));
        return E_FAIL;
    }

    if (toolWindow_) {
        // The window came up active; the user's application gets the foreground and its focus back.
        if (foreground && foreground != window) ActivateWindow(foreground, false);
        if (focus && focus != window) ActivateWindow(focus, true);
    } else {
        TrimSystemMenu();
        icon_ = static_cast<HICON>(LoadImageW(GetCurrentModule(), MAKEINTRESOURCEW(IDI_PL_WINDOW), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        if (icon_) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    }
    if (created) *created = HandleToWire(window);
    SetWindowTextW(window, caption.c_str());

    CreateBrowserControl();
    InstallSecurityManager();
    GenericWndScriptExternal* external = EnsureScriptExternal();
    if (external) {
        external->Attach(notify, window, this);
        SetExternalDispatch(external);
    }
    AdviseBrowserEvents(true);
    return isAddress ? Navigate(content.c_str()) : SetHtml(content);
}

GenericWndScriptExternal* GenericHtmlWindow::EnsureScriptExternal() {
    if (!external_) {
        GenericWndScriptExternal* made = nullptr;
        if (SUCCEEDED(CreateComInstance<GenericWndScriptExternal>(IID_IGenericWndScriptExternal,
                                                                   reinterpret_cast<void**>(&made)))) {
            external_ = ComPtr<GenericWndScriptExternal>::Adopt(made);
        } else {
            LogMessage(LogError, LogGui, L"[%s] The page's window.external could not be made", Name().c_str());
        }
    }
    return external_.Get();
}

void GenericHtmlWindow::ReleaseExternal() {
    if (!external_) return;
    external_->Detach();  // the page may still hold it; it must reach this window no more
    external_ = nullptr;
}

void GenericHtmlWindow::DestroyWindowParts(bool releaseExternal) {
    if (releaseExternal) {
        ReleaseExternal();
    } else if (external_) {
        external_->Attach(external_->NotifyWindow(), nullptr, this);  // kept, but its window is going
    }
    if (Handle()) SetExternalDispatch(nullptr);
    DestroyBrowser();
    if (icon_) {
        DestroyIcon(icon_);
        icon_ = nullptr;
    }
    shown_ = false;
}

HRESULT GenericHtmlWindow::OnPageLoaded(IDispatch* browserObject, VARIANT* url) {
    if (IsFrameEvent(browserObject)) return S_OK;
    const std::wstring address = url && V_VT(url) == VT_BSTR && V_BSTR(url) ? V_BSTR(url) : L"";
    if (NavigationFailed()) {
        ClearNavigationFailed();
        // One fallback per show, and never from the fallback page itself, however its address is spelled:
        // a failing no-connection page must not send the window round in circles.
        const std::wstring folder = PagesFolder();
        if (!fellBack_ && !IsNoConnectionPage(ToU16(address), ToU16(folder))) {
            fellBack_ = true;
            const std::wstring fallback = folder + L"welcome\\noconnection.html";
            Navigate(fallback.c_str());
            return S_OK;
        }
    }
    CallJScriptWithString(L"hidePreloader", address);
    // The top browser stays recorded: forgetting it would let the next navigation of a frame pass for
    // the top-level one, and with it for a page of our own.
    ShowWhenLoaded();
    return S_OK;
}

void GenericHtmlWindow::ShowWhenLoaded() {
    const HWND window = Handle();
    if (!window) return;
    RECT now = {};
    GetWindowRect(window, &now);
    if (!(now.left < 0 && now.right <= 0)) return;
    const int width = windowRect_.right - windowRect_.left;
    const int height = windowRect_.bottom - windowRect_.top;
    if (toolWindow_) {
        SetWindowPos(window, nullptr, windowRect_.left, windowRect_.top, width, height,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    } else {
        // Hidden first so that the window gets its taskbar button once it is no tool window any more.
        ShowWindow(window, SW_HIDE);
        SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) & ~WS_EX_TOOLWINDOW);
        SetWindowPos(window, HWND_TOP, windowRect_.left, windowRect_.top, width, height, SWP_SHOWWINDOW);
        ActivateWindow(window, false);
    }
    shown_ = true;
}

// ---------------------------------------------------------------------------------------------------
// Messages

void GenericHtmlWindow::OnCloseWindow() {
    if (Handle()) PersistWindowPosition::OnClose();
    DestroyWindowParts(true);
}

void GenericHtmlWindow::OnSetSize(LPARAM packedSize) {
    const HWND window = Handle();
    if (!window) return;
    const WindowSize size = ClampPageWindowSize(LOWORD(packedSize), HIWORD(packedSize), ScreenWorkArea());
    SetWindowPos(window, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool GenericHtmlWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    switch (message) {
    case WM_CLOSE:
    case wire::WM_PL_CLOSE_WINDOW:
        OnCloseWindow();
        result = 0;
        return true;
    case wire::generic::WM_PL_SET_SIZE:
        OnSetSize(lParam);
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
