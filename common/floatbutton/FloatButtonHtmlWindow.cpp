#include "common/floatbutton/FloatButtonHtmlWindow.h"

#include <commctrl.h>

#include "common/framework/Guard.h"
#include "common/hooks/ThreadHookRegistry.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/services/WindowUtils.h"
#include "common/statistics/StatisticsClient.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "common/floatbutton/FloatButtonElementSearch.h"
#include "common/floatbutton/FloatButtonScriptExternal.h"

namespace pl {

const wchar_t kFloatButtonTooltip[] = L"Press to launch Penlark\u2019s grammar, spelling and style checker.";

namespace {

namespace fb = wire::floatingbutton;
namespace focus = wire::focuswindow;
namespace manager = wire::manager;

// A colour of the page that the layered window shows fully transparent.
const COLORREF kFloatButtonColorKey = RGB(255, 255, 0);
const UINT kReportTimeoutMs = 2000;

// The one hook on another thread of the process that a button may hold (its control's top window's
// thread), and the button that holds it: another button's teardown must not take it away. Both are
// touched by the buttons' own thread only (the hooked thread sees only the button's watch).
HHOOK g_crossThreadHook = nullptr;
const void* g_crossThreadOwner = nullptr;

FbRect ToFb(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }
RECT ToRect(const FbRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

FbRect WindowRectOf(HWND window) {
    RECT rect = {};
    if (!window || !GetWindowRect(window, &rect)) return FbRect();
    return ToFb(rect);
}

int32_t ReadTransparency(const wchar_t* name, int32_t fallback) {
    DWORD value = 0;
    if (!ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, name, value)) return fallback;
    return static_cast<int32_t>(value);
}

void PressKeyWithKeybdEvent(BYTE key) {
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}

struct ClassSearch {
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK FindDescendantOfClass(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<ClassSearch*>(context);
    if (GetWindowClassName(window) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

FloatButtonHtmlWindow::FloatButtonHtmlWindow()
    : enterTransparency_(ReadTransparency(L"FBEnterTransparency", kFloatButtonEnterDefault)),
      leaveTransparency_(ReadTransparency(L"FBLeaveTransparency", kFloatButtonLeaveDefault)) {
    SetName(L"FloatButton");
}

FloatButtonHtmlWindow::~FloatButtonHtmlWindow() { Teardown(); }

bool FloatButtonHtmlWindow::WatchesAnotherThread() const { return g_crossThreadHook && g_crossThreadOwner == this; }

HWND FloatButtonHtmlWindow::ManagerWindow() const {
    return services_.findManager ? services_.findManager() : FindResidentWindow();
}

FbRect FloatButtonHtmlWindow::ButtonRect() const {
    return FloatButtonRect(targetRect_, FloatButtonSize(width_, height_), dragOffset_);
}

STDMETHODIMP FloatButtonHtmlWindow::ShowFloatingButton(__int64 callbackWindow, __int64* createdWindow) {
    return GuardCom(L"FloatButtonHtmlWindow::ShowFloatingButton", [&]() -> HRESULT {
        if (Handle()) return S_OK;
        Teardown();
        target_ = GetFocus();
        targetWindowRect_ = WindowRectOf(target_);
        callback_ = HandleFromWire<HWND>(callbackWindow);
        ownerThread_ = GetCurrentThreadId();
        const std::wstring targetClass = target_ ? GetWindowClassName(target_) : std::wstring();
        ieTarget_ = targetClass == L"Internet Explorer_Server";
        directUiTarget_ = targetClass == L"DirectUIHWND";
        mouseWatch_ = ieTarget_ || directUiTarget_;

        const std::wstring folder = pageFolder_.empty() ? FindHtmlFolder(GetCurrentModule()) : pageFolder_;
        const std::wstring pageFolder = folder + L"floatingButton\\";
        const std::wstring page = folder.empty() ? std::wstring() : LoadHtmlFile(pageFolder + L"index.html", pageFolder);
        if (page.empty()) return E_FAIL;

        // Created with no size: the button appears only when its page has loaded and it is placed.
        // Inside the application the window is visible (with no size) and handed out at once.
        const RECT nowhere = {0, 0, 0, 0};
        const HWND window =
            CreateHtmlWindow(nullptr, &nowhere, L"", WS_POPUP | (InApplication() ? WS_VISIBLE : 0), WS_EX_TOOLWINDOW);
        if (!window) {
            LogMessage(LogError, LogGui, L"[%s] Failed to create the window (error %d)", Name().c_str(), GetLastError());
            return E_FAIL;
        }
        if (InApplication() && createdWindow) *createdWindow = HandleToWire(window);
        if (!pageFolder_.empty()) SetHtmlFolder(pageFolder_);
        HRESULT hr = CreateBrowserControl();
        if (SUCCEEDED(hr)) InstallSecurityManager();
        if (!external_) {
            FloatButtonScriptExternal* external = nullptr;
            if (SUCCEEDED(CreateComInstance<FloatButtonScriptExternal>(IID_IDispatch, reinterpret_cast<void**>(&external)))) {
                external_ = ComPtr<FloatButtonScriptExternal>::Adopt(external);
            }
        }
        if (external_) {
            external_->Attach(callback_, window);
            SetExternalDispatch(external_.Get());
        }
        AdviseBrowserEvents(true);
        if (SUCCEEDED(hr)) hr = SetHtml(page);

        SetWindowLongPtrW(window, GWL_EXSTYLE,
                          GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_TOPMOST);
        // The style bit alone does not put a window into the topmost band.
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetLayeredWindowAttributes(window, kFloatButtonColorKey, LeaveAlpha(), LWA_COLORKEY | LWA_ALPHA);
        if (InApplication()) {
            // The control keeps the focus the new window took; typing goes on.
            if (target_) SetFocus(target_);
        } else if (createdWindow) {
            *createdWindow = HandleToWire(window);
        }
        return hr;
    });
}

STDMETHODIMP FloatButtonHtmlWindow::CloseFloatingButton() {
    return GuardCom(L"FloatButtonHtmlWindow::CloseFloatingButton", [&]() -> HRESULT {
        if (target_ && IsWindow(target_)) NotifyPosition();
        Teardown();
        return S_OK;
    });
}

HRESULT FloatButtonHtmlWindow::OnPageLoaded(IDispatch* browserObject, VARIANT*) {
    const HWND window = Handle();
    if (!window || IsFrameEvent(browserObject)) return S_OK;

    targetRect_ = TargetRect(true);
    // The callback window may hold the offset the user gave this field before.
    RECT relative = ToRect(RelativeRect(targetRect_, targetWindowRect_));
    int32_t remembered[2] = {0, 0};
    DWORD_PTR answer = 0;
    if (callback_ &&
        SendMessageTimeoutW(callback_, focus::WM_PL_FB_QUERY_OFFSET, reinterpret_cast<WPARAM>(remembered),
                            reinterpret_cast<LPARAM>(&relative), SMTO_ABORTIFHUNG, kReportTimeoutMs, &answer) &&
        answer != 0) {
        dragOffset_ = {remembered[0], remembered[1]};
    }
    const FbSize size = FloatButtonSize(width_, height_);
    width_ = size.width;
    height_ = size.height;
    const FbRect button = ButtonRect();
    SetWindowPos(window, HWND_TOPMOST, button.left, button.top, size.width, size.height, SWP_SHOWWINDOW | SWP_NOACTIVATE);

    if (!targetHookRegistered_) {
        targetHookRegistered_ = ThreadHookRegistry::InstallCallWndProcRetHook(&TargetMessageHook, this);
    }
    if (mouseWatch_ && !mouseHookRegistered_) {
        mouseHookRegistered_ = ThreadHookRegistry::InstallMouseHook(&MouseHook, this);
    }
    // Inside the application the button lives on the control's own thread: no hook on another one.
    const HWND root = (target_ && !InApplication()) ? GetProcessRootParent(target_) : nullptr;
    const DWORD rootThread = root ? GetWindowThreadProcessId(root, nullptr) : 0;
    if (rootThread && rootThread != ownerThread_ && !g_crossThreadHook) {
        watch_.target.store(target_);
        watch_.hovering.store(hovering_);
        watch_.button.store(window);
        g_crossThreadHook =
            ThreadHookRegistry::InstallCallWndProcRetHookForThread(rootThread, &OtherThreadMessageHook, &watch_);
        if (g_crossThreadHook) {
            g_crossThreadOwner = this;
        } else {
            watch_.button.store(nullptr);
        }
    }
    CreateToolTip();
    const HWND managerWindow = ManagerWindow();
    if (managerWindow) PostMessageW(managerWindow, manager::WM_PL_FB_CREATED, reinterpret_cast<WPARAM>(window), 0);
    return S_OK;
}

FbRect FloatButtonHtmlWindow::TargetRect(bool search) {
    if (!ieTarget_) return WindowRectOf(target_);
    if (search) {
        ComPtr<IHTMLDocument2> document = ComPtr<IHTMLDocument2>::Adopt(GetHtmlDocumentFromWindow(target_));
        if (!FindEditableElement(document.Get(), POINT{probePoint_.x, probePoint_.y}, edited_)) edited_.element.Reset();
    }
    if (probePoint_ == FbPoint()) refreshOnReport_ = !search;
    // No field known: the rectangle stays empty and the button lies outside the visible area.
    if (!edited_.element) return FbRect();
    const FbRect window = WindowRectOf(target_);
    return MovedRect(ToFb(GetActiveElementRect(edited_)), window.left, window.top);
}

void FloatButtonHtmlWindow::NotifyPosition() {
    if (refreshOnReport_) targetRect_ = TargetRect(true);
    if (!callback_) return;
    RECT relative = ToRect(RelativeRect(targetRect_, targetWindowRect_));
    int32_t offset[2] = {dragOffset_.x, dragOffset_.y};
    SendMessageTimeoutW(callback_, focus::WM_PL_FB_STORE_OFFSET, reinterpret_cast<WPARAM>(&relative),
                        reinterpret_cast<LPARAM>(offset), SMTO_ABORTIFHUNG, kReportTimeoutMs, nullptr);
}

void FloatButtonHtmlWindow::OnTargetWindowMoved(UINT targetMessage) {
    if (!Handle()) return;
    const FbRect current = WindowRectOf(target_);
    if (current == targetWindowRect_) return;
    const FbRect previous = targetWindowRect_;
    // Stored before the move: the button's own move comes back through the same hook.
    targetWindowRect_ = current;
    if (targetMessage == WM_MOVING) {
        targetRect_ = MovedRect(targetRect_, current.left - previous.left, current.top - previous.top);
    } else {
        targetRect_ = TargetRect(false);
    }
    const FbRect button = ButtonRect();
    MoveWindow(Handle(), button.left, button.top, button.right - button.left, button.bottom - button.top, TRUE);
}

void FloatButtonHtmlWindow::Reposition() {
    if (!Handle()) return;
    targetRect_ = TargetRect(false);
    const FbRect button = ButtonRect();
    MoveWindow(Handle(), button.left, button.top, button.right - button.left, button.bottom - button.top, TRUE);
}

void FloatButtonHtmlWindow::TargetMessageHook(void* self, const CWPRETSTRUCT& info) {
    static_cast<FloatButtonHtmlWindow*>(self)->OnTargetWindowMessage(info);
}

void FloatButtonHtmlWindow::MouseHook(void* self, UINT message, const MOUSEHOOKSTRUCT& info) {
    static_cast<FloatButtonHtmlWindow*>(self)->OnMouseHook(message, info);
}

void FloatButtonHtmlWindow::OtherThreadMessageHook(void* data, const CWPRETSTRUCT& info) {
    // Runs on the thread of the control's top window: the button object is not ours to read here.
    const auto* watch = static_cast<const OtherThreadWatch*>(data);
    const HWND button = watch->button.load();
    if (!button || watch->hovering.load()) return;
    UINT notice = 0;
    WPARAM wParam = 0;
    switch (info.message) {
    case WM_SIZE:
    case WM_SIZING:
    case WM_MOVING:
        notice = fb::WM_PL_FB_FOLLOW_TARGET;
        wParam = info.message;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const HWND focused = GetFocus();
        if (focused && focused != button && !IsChild(button, focused) && focused != watch->target.load()) {
            notice = WM_CLOSE;
        }
        break;
    }
    case WM_ACTIVATEAPP:
        if (info.wParam == 0) notice = WM_CLOSE;
        break;
    default:
        break;
    }
    // A teardown may have run meanwhile: a handle that is no window any more gets nothing.
    if (notice && IsWindow(button)) PostMessageW(button, notice, wParam, 0);
}

void FloatButtonHtmlWindow::OnTargetWindowMessage(const CWPRETSTRUCT& info) {
    const HWND button = Handle();
    if (hovering_ || !button) return;
    switch (info.message) {
    case WM_SIZE:
    case WM_SIZING:
    case WM_MOVING:
        OnTargetWindowMoved(info.message);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const HWND focused = GetFocus();
        // Inside the application a thread that lost its focus window has left the control too.
        const bool left = focused ? (focused != button && !IsChild(button, focused) && focused != target_)
                                  : InApplication();
        if (left) PostMessageW(button, WM_CLOSE, 0, 0);
        break;
    }
    case WM_CLOSE:
        // Another window of the application's thread closes (a dialog, a document window): the control
        // the button stood beside is going or no longer in front.
        if (InApplication() && info.hwnd != button && !IsChild(button, info.hwnd)) PostMessageW(button, WM_CLOSE, 0, 0);
        break;
    case WM_ACTIVATEAPP:
        if (info.wParam == 0) PostMessageW(button, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void FloatButtonHtmlWindow::OnMouseHook(UINT message, const MOUSEHOOKSTRUCT& info) {
    const HWND button = Handle();
    if (!button) return;
    if (message == WM_MOUSEWHEEL) {
        PostMessageW(button, fb::WM_PL_FB_REPOSITION, 0, 0);
    } else if (message == WM_LBUTTONDOWN && !hovering_ && !targetRect_.Contains({info.pt.x, info.pt.y})) {
        probePoint_ = {info.pt.x - targetWindowRect_.left, info.pt.y - targetWindowRect_.top};
        const FbRect clicked = TargetRect(true);
        probePoint_ = FbPoint();
        // The user clicked into another field.
        if (clicked != targetRect_) PostMessageW(button, WM_CLOSE, 0, 0);
    }
}

void FloatButtonHtmlWindow::CloseButton() {
    if (target_ && IsWindow(target_)) NotifyPosition();
    Teardown();
    if (callback_) PostMessageW(callback_, focus::WM_PL_FB_CLOSED, 0, 0);
}

void FloatButtonHtmlWindow::Click() {
    NotifyPosition();
    const HWND target = target_;
    Teardown();
    SetFocus(target);
    if (InApplication()) {
        // The manager learns the control before the key arrives, so the check is the control's and not
        // whatever the key's own capture would take for the focus.
        const HWND managerWindow = ManagerWindow();
        if (managerWindow) {
            SendMessageTimeoutW(managerWindow, manager::WM_PL_FB_TARGET_WND,
                                reinterpret_cast<WPARAM>(GetForegroundWindow()), reinterpret_cast<LPARAM>(target),
                                SMTO_ABORTIFHUNG, kReportTimeoutMs, nullptr);
        }
    }
    // The resident program takes the product's hot key for the focused control, as if the user pressed it.
    const DWORD key = ReadShortcutKeyCode();
    if (key) {
        if (services_.pressKey) {
            services_.pressKey(static_cast<BYTE>(key));
        } else {
            PressKeyWithKeybdEvent(static_cast<BYTE>(key));
        }
    }
    if (services_.addStatistic) {
        services_.addStatistic(L"FloatButtonClicked");
    } else {
        AddStatistic(L"FloatButtonClicked");
    }
    if (callback_) PostMessageW(callback_, focus::WM_PL_FB_CLICKED, 0, 0);
}

void FloatButtonHtmlWindow::SetSize(LPARAM lParam) {
    const FbSize size = FloatButtonSizeFromParam(static_cast<uint32_t>(lParam));
    width_ = size.width;
    height_ = size.height;
    const FbRect button = ButtonRect();
    // The browser follows the window's new client size (the base's WM_SIZE).
    const UINT zOrder = InApplication() ? SWP_NOZORDER : 0;
    SetWindowPos(Handle(), nullptr, button.left, button.top, size.width, size.height,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | zOrder);
}

void FloatButtonHtmlWindow::CreateToolTip() {
    const HWND button = Handle();
    if (tooltip_ && IsWindow(tooltip_)) return;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, button, nullptr, GetCurrentModule(), nullptr);
    if (!tooltip_) return;
    SetWindowPos(tooltip_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The tool is the page's view (the browser's "Shell DocObject View" and its "Internet
    // Explorer_Server"), which gets the mouse; without one, the button window itself.
    ClassSearch search = {L"Shell DocObject View", nullptr};
    EnumChildWindows(button, &FindDescendantOfClass, reinterpret_cast<LPARAM>(&search));
    HWND view = search.found ? FindWindowExW(search.found, nullptr, L"Internet Explorer_Server", nullptr) : nullptr;
    if (!view) view = button;

    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = view;
    tool.uId = 1;
    tool.rect = {0, 0, width_, height_};
    tool.hinst = GetCurrentModule();
    tool.lpszText = const_cast<wchar_t*>(kFloatButtonTooltip);
    tool.lParam = 1234;
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

void FloatButtonHtmlWindow::Teardown() {
    // The other thread's hook first: from here on it finds no window to post to, and once the hook is
    // removed (which waits for a callback that is running) nothing on that thread looks at the watch.
    watch_.button.store(nullptr);
    watch_.hovering.store(false);
    watch_.target.store(nullptr);
    if (g_crossThreadHook && g_crossThreadOwner == this) {
        ThreadHookRegistry::RemoveCallWndProcRetHookForThread(g_crossThreadHook);
        g_crossThreadHook = nullptr;
        g_crossThreadOwner = nullptr;
    }
    if (Handle()) {
        SetExternalDispatch(nullptr);
        DestroyBrowser();
        if (Handle()) Destroy();
    }
    tooltip_ = nullptr;  // owned by the button window, gone with it
    if (targetHookRegistered_) {
        ThreadHookRegistry::RemoveCallWndProcRetHook();
        targetHookRegistered_ = false;
    }
    if (mouseHookRegistered_) {
        ThreadHookRegistry::RemoveMouseHook();
        mouseHookRegistered_ = false;
    }
    edited_ = EditableElement();
    hovering_ = false;
    target_ = nullptr;
}

void FloatButtonHtmlWindow::SetHovering(bool hovering) {
    hovering_ = hovering;
    watch_.hovering.store(hovering);
}

bool FloatButtonHtmlWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result) {
    switch (message) {
    case WM_MOVE:
        if (hovering_) {
            dragOffset_ = FloatButtonDragOffset(static_cast<uint32_t>(lParam), targetRect_, FloatButtonSize(width_, height_));
        }
        result = 1;
        return true;
    case WM_CLOSE:
    case wire::WM_PL_CLOSE_WINDOW:
        CloseButton();
        result = 1;
        return true;
    case fb::WM_PL_FB_FLASH_ERROR:
        // The manager's flash is for the engine's button; inside the application it has no effect.
        if (InApplication()) return HtmlWindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        CallJScript(L"FlashErrorImage");
        result = 1;
        return true;
    case fb::WM_PL_FB_FOLLOW_TARGET:
        if (!target_ || !IsWindow(target_)) {
            result = 0;
            return true;
        }
        OnTargetWindowMoved(static_cast<UINT>(wParam));
        result = 1;
        return true;
    case fb::WM_PL_FB_REPOSITION:
        Reposition();
        result = 1;
        return true;
    case fb::WM_PL_FB_SHOW_HELP: {
        const HWND managerWindow = ManagerWindow();
        if (managerWindow) PostMessageW(managerWindow, manager::WM_PL_SHOW_FB_HOWTO, 0, 0);
        result = 1;
        return true;
    }
    case fb::WM_PL_FB_DISABLE_SESSION: {
        NotifyPosition();
        if (callback_) PostMessageW(callback_, focus::WM_PL_FB_DISABLE_APP, reinterpret_cast<WPARAM>(target_), 0);
        CloseButton();
        result = 1;
        return true;
    }
    case fb::WM_PL_FB_SET_SIZE:
        SetSize(lParam);
        result = 1;
        return true;
    case fb::WM_PL_FB_SIMULATE_KEY:
        Click();
        result = 1;
        return true;
    case fb::WM_PL_FB_MOUSE_OVER:
        SetLayeredWindowAttributes(window, kFloatButtonColorKey, EnterAlpha(), LWA_COLORKEY | LWA_ALPHA);
        SetHovering(true);
        result = 1;
        return true;
    case fb::WM_PL_FB_MOUSE_OUT:
        SetLayeredWindowAttributes(window, kFloatButtonColorKey, LeaveAlpha(), LWA_COLORKEY | LWA_ALPHA);
        if (target_) SetFocus(target_);
        SetHovering(false);
        result = 1;
        return true;
    default:
        return HtmlWindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}

}  // namespace pl
