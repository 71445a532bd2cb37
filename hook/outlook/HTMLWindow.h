#pragma once
// The small browser host of the e-mail check dialog: a window with the WebBrowser control in it that
// shows one html text, written straight into the document (no file, no address). It answers the
// browser as a plain site: no context menu, no borders, no scroll bars, no window.external. Where the
// control cannot be created (no browser engine) the window stays empty and the dialog works without
// its page.

#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <oleidl.h>

#include <string>

#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "hook/outlook/EventSink.h"

namespace pl {

class HTMLWindow : public ComObject<HTMLWindow, IOleClientSite, IOleInPlaceSite, IDocHostUIHandler> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<HTMLWindow, IOleClientSite>(IID_IOleClientSite),
        InterfaceEntryOf<HTMLWindow, IOleInPlaceSite>(IID_IOleInPlaceSite),
        InterfaceEntryOf<HTMLWindow, IOleInPlaceSite>(IID_IOleWindow),
        InterfaceEntryOf<HTMLWindow, IDocHostUIHandler>(IID_IDocHostUIHandler),
    };

    HTMLWindow();
    ~HTMLWindow() override;

    // Replaces any earlier browser by a window in rect (of parent's client area; a popup without one)
    // showing html.
    void ShowHtml(HWND parent, const RECT& rect, const std::wstring& html);
    void Destroy();
    // The browser's document, or an empty holder.
    ComPtr<IDispatch> GetDocument() const;
    HWND Handle() const { return window_.Handle(); }
    bool HasBrowser() const { return static_cast<bool>(browser_); }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
    STDMETHODIMP GetContainer(IOleContainer** container) override;
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IOleWindow, IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }
    // IDocHostUIHandler
    STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
    STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                        IOleInPlaceUIWindow*) override { return S_OK; }
    STDMETHODIMP HideUI() override { return S_OK; }
    STDMETHODIMP UpdateUI() override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD) override;
    STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** target) override;
    STDMETHODIMP GetExternal(IDispatch** external) override;
    STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) override;
    STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** result) override;

private:
    class HostWindow : public WindowBase {};

    void OnBrowserEvent(DISPID id, DISPPARAMS& params);
    HRESULT WriteHtml(const std::wstring& html);

    HostWindow window_;
    ComPtr<IWebBrowser2> browser_;
    ComPtr<EventSink> events_;
    std::wstring pending_;
};

}  // namespace pl
