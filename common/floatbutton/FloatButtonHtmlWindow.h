#pragma once
// The floating button: a small, always-on-top, layered HTML window over the top-right corner of the
// control the user types in. Clicking it gives the control the focus back and presses the product's
// hot key for it, exactly as the user would. It follows its control when the control's window moves or
// resizes, can be dragged away (the displacement goes to the window that asked for the button, which
// hands it back at the next show for the same field), becomes more opaque under the mouse, shows a
// tooltip, and closes when the focus leaves the control or the application is left.
//
// The window that asks for the button (the callback window) receives its reports: 1146 the position
// and drag offset, 1147 the question for a remembered offset, 1148 closed, 1149 switch the button off
// for the application, 1150 clicked. The page "floatingButton\index.html" reports through its
// window.external (FloatButtonScriptExternal) with the messages 1164 to 1169.
//
// Two builds share this class. The engine's (FloatButtonBuild::Engine) watches, besides its own
// thread, the thread of the control's top window when that is another thread of the process, and
// flashes its page on the manager's 1129. The hook library's (FloatButtonBuild::InApplication) runs
// on the application's own thread beside the control: its window is visible (and handed out) at once,
// the focus goes straight back to the control, it watches only its own thread (and closes when another
// window of that thread closes, or the thread loses its focus window), ignores 1129, and on a click
// tells the manager the target (1123) before it presses the hot key.
//
// In an Internet Explorer page the button serves the field under the caret (FloatButtonElementSearch.h),
// searched again when the user clicks elsewhere in the page; the mouse wheel moves it with the page.
//
// A hook on another thread only ever posts to the button: it reads the button's window, its target and
// its hover state from atomics that the teardown clears before anything else goes, and checks the
// window with IsWindow, so a notice that races a teardown finds nothing to post to.

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "PLEngine.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/html/HtmlWindowBase.h"
#include "common/floatbutton/FloatButtonElementSearch.h"
#include "common/floatbutton/core/FloatButtonGeometry.h"

namespace pl {

class FloatButtonScriptExternal;

extern const wchar_t kFloatButtonTooltip[];

enum class FloatButtonBuild { Engine, InApplication };

// What the button asks of the program it lives in; an empty member takes the default: the resident
// program's window found by its class, the statistics client, keybd_event.
struct FloatButtonServices {
    std::function<HWND()> findManager;
    std::function<void(const wchar_t*)> addStatistic;
    std::function<void(BYTE)> pressKey;
};

class FloatButtonHtmlWindow : public ComObject<FloatButtonHtmlWindow, IFloatingButton>, public HtmlWindowBase {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<FloatButtonHtmlWindow, IFloatingButton>(IID_IFloatingButton),
    };

    // Reads FBEnterTransparency and FBLeaveTransparency.
    FloatButtonHtmlWindow();
    ~FloatButtonHtmlWindow() override;

    void SetBuild(FloatButtonBuild build) { build_ = build; }
    FloatButtonBuild Build() const { return build_; }
    void SetServices(FloatButtonServices services) { services_ = std::move(services); }
    // The folder whose "floatingButton\index.html" is the page (by default the module's html folder).
    void SetPageFolder(const std::wstring& folder) { pageFolder_ = folder; }
    // Presses the hot key's virtual key, down then up (keybd_event by default).
    void SetKeyPresser(std::function<void(BYTE)> presser) { services_.pressKey = std::move(presser); }

    // IFloatingButton
    STDMETHODIMP ShowFloatingButton(__int64 callbackWindow, __int64* createdWindow) override;
    STDMETHODIMP CloseFloatingButton() override;

    HRESULT OnPageLoaded(IDispatch* browserObject, VARIANT* url) override;

    // What tests look at.
    HWND Target() const { return target_; }
    FbPoint DragOffset() const { return dragOffset_; }
    FbSize ButtonSize() const { return {width_, height_}; }
    FbRect ButtonRect() const;
    bool Hovering() const { return hovering_; }
    BYTE EnterAlpha() const { return FloatButtonAlpha(enterTransparency_); }
    BYTE LeaveAlpha() const { return FloatButtonAlpha(leaveTransparency_); }
    HWND Tooltip() const { return tooltip_; }
    // The button holds the process's one hook on the thread of its control's top window.
    bool WatchesAnotherThread() const;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // What a hook on another thread may read of the button: set at placement, cleared first at teardown.
    struct OtherThreadWatch {
        std::atomic<HWND> button{nullptr};
        std::atomic<HWND> target{nullptr};
        std::atomic<bool> hovering{false};
    };

    static void TargetMessageHook(void* self, const CWPRETSTRUCT& info);
    static void OtherThreadMessageHook(void* watch, const CWPRETSTRUCT& info);
    static void MouseHook(void* self, UINT message, const MOUSEHOOKSTRUCT& info);
    void OnTargetWindowMessage(const CWPRETSTRUCT& info);
    void OnMouseHook(UINT message, const MOUSEHOOKSTRUCT& info);
    void OnTargetWindowMoved(UINT targetMessage);
    void Reposition();
    FbRect TargetRect(bool search);
    void NotifyPosition();
    void CloseButton();
    void Click();
    void SetSize(LPARAM lParam);
    void CreateToolTip();
    void Teardown();
    void SetHovering(bool hovering);
    HWND ManagerWindow() const;
    bool InApplication() const { return build_ == FloatButtonBuild::InApplication; }

    HWND target_ = nullptr;
    HWND callback_ = nullptr;
    DWORD ownerThread_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    FbPoint dragOffset_;
    FbPoint probePoint_;
    FbRect targetWindowRect_;
    FbRect targetRect_;
    int32_t enterTransparency_ = kFloatButtonEnterDefault;
    int32_t leaveTransparency_ = kFloatButtonLeaveDefault;
    bool refreshOnReport_ = false;
    bool mouseWatch_ = false;
    bool ieTarget_ = false;
    bool directUiTarget_ = false;
    bool hovering_ = false;
    bool targetHookRegistered_ = false;
    bool mouseHookRegistered_ = false;
    HWND tooltip_ = nullptr;
    OtherThreadWatch watch_;
    EditableElement edited_;  // the field inside an Internet Explorer target
    FloatButtonBuild build_ = FloatButtonBuild::Engine;
    FloatButtonServices services_;
    std::wstring pageFolder_;
    ComPtr<FloatButtonScriptExternal> external_;
};

}  // namespace pl
