#include "hook/outlook/HTMLWindow.h"

#include <exdispid.h>
#include <ole2.h>

#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/services/Log.h"

namespace pl {

namespace {

const wchar_t kHostClass[] = L"PenlarkMailBrowserHost";

const CLSID kWebBrowserClsid = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID kWebBrowser2Iid = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
const IID kPersistStreamInitIid = {0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};
const IID kWebBrowserEvents2Iid = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

std::wstring UrlOf(const VARIANT* url) {
    if (!url) return std::wstring();
    const VARIANT* value = V_VT(url) == (VT_VARIANT | VT_BYREF) ? V_VARIANTREF(url) : url;
    if (value && V_VT(value) == VT_BSTR && V_BSTR(value)) return std::wstring(V_BSTR(value), SysStringLen(V_BSTR(value)));
    if (value && V_VT(value) == (VT_BSTR | VT_BYREF) && V_BSTRREF(value) && *V_BSTRREF(value)) {
        return std::wstring(*V_BSTRREF(value), SysStringLen(*V_BSTRREF(value)));
    }
    return std::wstring();
}

}  // namespace

HTMLWindow::HTMLWindow() = default;

HTMLWindow::~HTMLWindow() { Destroy(); }

void HTMLWindow::ShowHtml(HWND parent, const RECT& rect, const std::wstring& html) {
    Destroy();
    WindowBase::RegisterWindowClass(kHostClass);
    const DWORD style = parent ? (WS_CHILD | WS_VISIBLE) : (WS_POPUP | WS_SYSMENU | WS_VISIBLE);
    if (!window_.Create(kHostClass, L"", style, WS_EX_TOOLWINDOW, parent, &rect)) return;

    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(kWebBrowserClsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid());
    if (SUCCEEDED(hr)) hr = OleRun(object.Get());
    ComPtr<IWebBrowser2> browser;
    if (SUCCEEDED(hr)) hr = object->QueryInterface(kWebBrowser2Iid, browser.OutVoid());
    ComPtr<IOleObject> ole;
    if (SUCCEEDED(hr)) hr = browser->QueryInterface(IID_IOleObject, ole.OutVoid());
    if (SUCCEEDED(hr)) hr = ole->SetClientSite(static_cast<IOleClientSite*>(this));
    RECT client = {};
    GetClientRect(window_.Handle(), &client);
    if (SUCCEEDED(hr)) {
        hr = ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0, window_.Handle(), &client);
    }
    if (FAILED(hr)) {
        LogMessage(LogWarning, LogHook, L"HTMLWindow: no browser (error %#x), the page is not shown", hr);
        if (ole) ole->SetClientSite(nullptr);
        return;
    }
    browser_ = browser;
    events_ = EventSink::Create(kWebBrowserEvents2Iid, [this](DISPID id, DISPPARAMS& params) { OnBrowserEvent(id, params); });
    if (FAILED(events_->Connect(browser_.Get()))) events_.Reset();

    if (GetDocument()) {
        WriteHtml(html);
        return;
    }
    pending_ = html;
    Bstr blank(L"about:blank");
    browser_->Navigate(blank.Get(), nullptr, nullptr, nullptr, nullptr);
}

void HTMLWindow::Destroy() {
    if (events_) {
        events_->Disconnect();
        events_.Reset();
    }
    if (browser_) {
        ComPtr<IOleObject> ole;
        if (SUCCEEDED(browser_->QueryInterface(IID_IOleObject, ole.OutVoid()))) {
            ole->Close(OLECLOSE_NOSAVE);
            ole->SetClientSite(nullptr);
        }
        browser_.Reset();
    }
    pending_.clear();
    if (window_.Handle()) window_.Destroy();
}

ComPtr<IDispatch> HTMLWindow::GetDocument() const {
    ComPtr<IDispatch> document;
    if (browser_) browser_->get_Document(document.Out());
    return document;
}

void HTMLWindow::OnBrowserEvent(DISPID id, DISPPARAMS& params) {
    if (id != DISPID_DOCUMENTCOMPLETE || params.cArgs != 2) return;
    const std::wstring url = UrlOf(&params.rgvarg[0]);
    if (url != L"about:blank" || pending_.empty()) return;
    const std::wstring html = pending_;
    pending_.clear();
    const HRESULT hr = WriteHtml(html);
    if (FAILED(hr)) {
        LogMessage(LogError, LogHook, L"Failed to inject show suggestion html with error %#x and url '%s'!", hr, url.c_str());
    }
}

HRESULT HTMLWindow::WriteHtml(const std::wstring& html) {
    ComPtr<IDispatch> document = GetDocument();
    if (!document) return E_UNEXPECTED;
    ComPtr<IPersistStreamInit> persist;
    HRESULT hr = document->QueryInterface(kPersistStreamInitIid, persist.OutVoid());
    if (FAILED(hr)) return hr;
    const SIZE_T bytes = html.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes ? bytes : 1);
    if (!memory) return E_OUTOFMEMORY;
    if (void* data = GlobalLock(memory)) {
        memcpy(data, html.data(), bytes);
        GlobalUnlock(memory);
    }
    ComPtr<IStream> stream;
    hr = CreateStreamOnHGlobal(memory, TRUE, stream.Out());
    if (FAILED(hr)) {
        GlobalFree(memory);
        return hr;
    }
    ULARGE_INTEGER size;
    size.QuadPart = bytes;
    stream->SetSize(size);
    hr = persist->InitNew();
    if (SUCCEEDED(hr)) hr = persist->Load(stream.Get());
    return hr;
}

STDMETHODIMP HTMLWindow::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP HTMLWindow::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP HTMLWindow::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = window_.Handle();
    return S_OK;
}

STDMETHODIMP HTMLWindow::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                          LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    return GuardCom(L"HTMLWindow::GetWindowContext", [&] {
        if (frame) *frame = nullptr;
        if (document) *document = nullptr;
        RECT client = {};
        if (window_.Handle()) GetClientRect(window_.Handle(), &client);
        if (position) *position = client;
        if (clip) *clip = client;
        if (info) {
            info->fMDIApp = FALSE;
            info->hwndFrame = window_.Handle();
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    });
}

STDMETHODIMP HTMLWindow::GetHostInfo(DOCHOSTUIINFO* info) {
    if (!info) return E_POINTER;
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

STDMETHODIMP HTMLWindow::GetOptionKeyPath(LPOLESTR* key, DWORD) {
    if (key) *key = nullptr;
    return S_FALSE;
}

STDMETHODIMP HTMLWindow::GetDropTarget(IDropTarget*, IDropTarget** target) {
    if (target) *target = nullptr;
    return S_FALSE;
}

STDMETHODIMP HTMLWindow::GetExternal(IDispatch** external) {
    if (external) *external = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP HTMLWindow::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) {
    if (translated) *translated = nullptr;
    return S_FALSE;
}

STDMETHODIMP HTMLWindow::FilterDataObject(IDataObject*, IDataObject** result) {
    if (result) *result = nullptr;
    return S_OK;
}

}  // namespace pl
