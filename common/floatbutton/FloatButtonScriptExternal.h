#pragma once
// The floating button page's window.external: a small hand-written IDispatch whose methods turn into
// messages to the button window (1164 help, sent; the others posted: 1165 switch off for the
// application, 1166 size, 1167 click, 1168 mouse over, 1169 mouse out), plus moving the window with
// the mouse. Names are matched without regard to case; an unknown name is logged and refused with
// DISP_E_UNKNOWNNAME, so the page's script sees its error.
//
// Runs on the button's thread, called by the page's script. It carries none of the general page
// methods (registry, cookies, boxes): the hook library's build of the button is mapped into every
// application, and those would bring the web client with them.

#include <windows.h>
#include <oaidl.h>

#include "common/framework/ComObject.h"

namespace pl {

class FloatButtonScriptExternal : public ComObject<FloatButtonScriptExternal, IDispatch> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<FloatButtonScriptExternal, IDispatch>(IID_IDispatch),
    };

    enum : DISPID {
        kCaptionMouseDown = 2,
        kDisableFBSession = 3,
        kShowFBHelp = 4,
        kSimulatePlKey = 5,
        kSetSize = 6,
        kNotifyMouseOver = 7,
        kNotifyMouseOut = 8,
    };

    void Attach(HWND callbackWindow, HWND buttonWindow) {
        callbackWindow_ = callbackWindow;
        buttonWindow_ = buttonWindow;
    }
    HWND CallbackWindow() const { return callbackWindow_; }
    HWND ButtonWindow() const { return buttonWindow_; }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT* argumentError) override;

private:
    HWND callbackWindow_ = nullptr;
    HWND buttonWindow_ = nullptr;
};

}  // namespace pl
