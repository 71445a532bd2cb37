#include "common/html/WebBrowserHost.h"

#include <exdisp.h>
#include <olectl.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <servprov.h>

#include "common/framework/ComHolders.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"

namespace pl {
namespace {

// The container side of the control: everything the control asks of its host.
class WebBrowserSite : public ComObject<WebBrowserSite, IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame,
                                        IDocHostUIHandler, IServiceProvider, IDispatch> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<WebBrowserSite, IOleClientSite>(IID_IOleClientSite),
        InterfaceEntryOf<WebBrowserSite, IOleInPlaceSite>(IID_IOleInPlaceSite),
        InterfaceEntryOf<WebBrowserSite, IOleInPlaceSite>(IID_IOleWindow),
        InterfaceEntryOf<WebBrowserSite, IOleInPlaceFrame>(IID_IOleInPlaceFrame),
        InterfaceEntryOf<WebBrowserSite, IOleInPlaceFrame>(IID_IOleInPlaceUIWindow),
        InterfaceEntryOf<WebBrowserSite, IDocHostUIHandler>(IID_IDocHostUIHandler),
        InterfaceEntryOf<WebBrowserSite, IServiceProvider>(IID_IServiceProvider),
        InterfaceEntryOf<WebBrowserSite, IDispatch>(IID_IDispatch),
    };

    HWND window = nullptr;
    ComPtr<IDispatch> ambient;
    ComPtr<IDispatch> external;
    ComPtr<IUnknown> site;
    ComPtr<IOleInPlaceObject> inPlace;
    ComPtr<IOleInPlaceActiveObject> activeObject;

    void Detach() {
        window = nullptr;
        ambient.Reset();
        external.Reset();
        site.Reset();
        inPlace.Reset();
        activeObject.Reset();
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        if (container) *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (for both the in-place site and the frame)
    STDMETHODIMP GetWindow(HWND* out) override {
        if (!out) return E_POINTER;
        *out = window;
        return window ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return window ? S_OK : S_FALSE; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        if (frame) {
            *frame = this;
            AddRef();
        }
        if (document) *document = nullptr;
        RECT client = {};
        if (window) GetClientRect(window, &client);
        if (position) *position = client;
        if (clip) *clip = client;
        if (info) {
            info->fMDIApp = FALSE;
            info->hwndFrame = window;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override {
        activeObject.Reset();
        return S_OK;
    }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT position) override {
        if (inPlace && position) inPlace->SetObjectRects(position, position);
        return S_OK;
    }

    // IOleInPlaceUIWindow, IOleInPlaceFrame
    STDMETHODIMP GetBorder(LPRECT) override { return E_NOTIMPL; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
        activeObject = ComPtr<IOleInPlaceActiveObject>(object);
        return S_OK;
    }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }  // also IDocHostUIHandler's
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDocHostUIHandler
    STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_FALSE; }
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override {
        if (!info || info->cbSize < sizeof(DOCHOSTUIINFO)) return E_INVALIDARG;
        info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
        info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
        info->pchHostCss = nullptr;
        info->pchHostNS = nullptr;
        return S_OK;
    }
    STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                        IOleInPlaceUIWindow*) override {
        return S_FALSE;
    }
    STDMETHODIMP HideUI() override { return S_OK; }
    STDMETHODIMP UpdateUI() override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD) override {
        if (key) *key = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** target) override {
        if (target) *target = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetExternal(IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!external) return S_FALSE;
        return external.CopyTo(out);
    }
    STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) override {
        if (translated) *translated = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** filtered) override {
        if (filtered) *filtered = nullptr;
        return S_FALSE;
    }

    // IServiceProvider: whatever the host's site provides.
    STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<IServiceProvider> provider;
        if (!site || FAILED(site.As(provider))) return E_NOINTERFACE;
        return provider->QueryService(service, iid, out);
    }

    // IDispatch: the ambient properties.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        if (ambient) return ambient->GetTypeInfoCount(count);
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        if (ambient) return ambient->GetTypeInfo(index, locale, info);
        if (info) *info = nullptr;
        return DISP_E_BADINDEX;
    }
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        if (ambient) return ambient->GetIDsOfNames(iid, names, count, locale, ids);
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override {
        if (ambient) return ambient->Invoke(id, iid, locale, flags, params, result, exception, argumentError);
        return DISP_E_MEMBERNOTFOUND;
    }
};

class WebBrowserHost : public HostedBrowser {
public:
    WebBrowserHost() : site_(new WebBrowserSite()) {}
    ~WebBrowserHost() override { Close(); }

    bool SetAmbientDispatch(IDispatch* ambient) override {
        site_->ambient = ComPtr<IDispatch>(ambient);
        return true;
    }
    HRESULT SetSite(IUnknown* site) override {
        site_->site = ComPtr<IUnknown>(site);
        return S_OK;
    }
    HRESULT SetExternalDispatch(IDispatch* external) override {
        site_->external = ComPtr<IDispatch>(external);
        return S_OK;
    }

    HRESULT CreateControl(HWND window) override {
        if (object_) return E_UNEXPECTED;
        site_->window = window;
        HRESULT hr = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object_.OutVoid());
        if (SUCCEEDED(hr)) hr = object_->SetClientSite(site_.Get());
        if (SUCCEEDED(hr)) {
            RECT client = {};
            GetClientRect(window, &client);
            hr = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.Get(), 0, window, &client);
        }
        if (SUCCEEDED(hr)) hr = object_.As(browser_);
        if (FAILED(hr)) {
            Close();
            return hr;
        }
        object_.As(site_->inPlace);
        return S_OK;
    }

    void Resize(const RECT& client) override {
        if (site_->inPlace) site_->inPlace->SetObjectRects(&client, &client);
    }

    HRESULT Advise(IDispatch* sink) override {
        if (!browser_ || !sink) return E_POINTER;
        if (connection_) return CONNECT_E_ADVISELIMIT;
        ComPtr<IConnectionPointContainer> container;
        HRESULT hr = browser_.As(container);
        if (SUCCEEDED(hr)) hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, connection_.Out());
        if (SUCCEEDED(hr)) hr = connection_->Advise(sink, &cookie_);
        if (FAILED(hr)) connection_.Reset();
        return hr;
    }

    HRESULT Unadvise() override {
        if (!connection_) return CONNECT_E_NOCONNECTION;
        const HRESULT hr = connection_->Unadvise(cookie_);
        connection_.Reset();
        cookie_ = 0;
        return hr;
    }

    HRESULT Navigate(const wchar_t* url) override {
        if (!browser_) return E_POINTER;
        Bstr address(url);
        Variant none;
        return browser_->Navigate(address.Get(), &none.Get(), &none.Get(), &none.Get(), &none.Get());
    }

    HRESULT GetDocument(IDispatch** document) override {
        if (!document) return E_POINTER;
        *document = nullptr;
        if (!browser_) return E_POINTER;
        const HRESULT hr = browser_->get_Document(document);
        if (FAILED(hr)) return hr;
        return *document ? S_OK : S_FALSE;
    }

    void Close() override {
        if (connection_) Unadvise();
        if (site_->inPlace) site_->inPlace->InPlaceDeactivate();
        if (object_) {
            object_->Close(OLECLOSE_NOSAVE);
            object_->SetClientSite(nullptr);
        }
        browser_.Reset();
        object_.Reset();
        site_->Detach();
    }

private:
    ComPtr<WebBrowserSite> site_;
    ComPtr<IOleObject> object_;
    ComPtr<IWebBrowser2> browser_;
    ComPtr<IConnectionPoint> connection_;
    DWORD cookie_ = 0;
};

}  // namespace

std::unique_ptr<HostedBrowser> CreateWebBrowserHost() { return std::unique_ptr<HostedBrowser>(new WebBrowserHost()); }

}  // namespace pl
