#pragma once
// The engine's floating button: a small, always-on-top, layered HTML window over the top-right corner
// of the control the user types in. Clicking it gives the control the focus back and presses the
// product's hot key for it, exactly as the user would. It follows its control when the control's
// window moves or resizes, can be dragged away (the displacement goes to the window that asked for the
// button, which hands it back at the next show for the same field), becomes more opaque under the
// mouse, shows a tooltip, and closes when the focus leaves the control or the application is left.
//
// The window that asks for the button (the callback window) receives its reports: 1146 the position
// and drag offset, 1147 the question for a remembered offset, 1148 closed, 1149 switch the button off
// for the application, 1150 clicked. The page "floatingButton\index.html" reports through its
// window.external (FloatButtonScriptExternal) with the messages 1164 to 1169.
//
// The target watch runs in the window-procedure-return hook of the button's thread, and, when the
// control's top window belongs to another thread of the process, in a hook on that thread too, which
// only posts to the button window: the button's state is touched by its own thread alone.
//
// Not done here: the search for the edited element inside an Internet Explorer page (the button then
// takes the page window's rectangle, which is empty until an element is found).

#include <windows.h>

#include <functional>
#include <string>

#include "PLEngine.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/html/HtmlWindowBase.h"
#include "engine/floatbutton/core/FloatButtonGeometry.h"

namespace pl {

class FloatButtonScriptExternal;

extern const wchar_t kFloatButtonTooltip[];

class FloatButtonHtmlWindow : public ComObject<FloatButtonHtmlWindow, IFloatingButton>, public HtmlWindowBase {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<FloatButtonHtmlWindow, IFloatingButton>(IID_IFloatingButton),
    };

    // Reads FBEnterTransparency and FBLeaveTransparency.
    FloatButtonHtmlWindow();
    ~FloatButtonHtmlWindow() override;

    // The folder whose "floatingButton\index.html" is the page (by default the module's html folder).
    void SetPageFolder(const std::wstring& folder) { pageFolder_ = folder; }
    // Presses the hot key's virtual key, down then up (keybd_event by default).
    void SetKeyPresser(std::function<void(BYTE)> presser) { pressKey_ = std::move(presser); }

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

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static void TargetMessageHook(void* self, const CWPRETSTRUCT& info);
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
    HWND CallbackWindow() const { return callback_; }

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
    std::wstring pageFolder_;
    std::function<void(BYTE)> pressKey_;
    ComPtr<FloatButtonScriptExternal> external_;
};

}  // namespace pl
