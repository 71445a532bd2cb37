#include "testing/fakebrowser/FakeBrowser.h"

#include <exdispid.h>

#include <algorithm>
#include <stdexcept>

#include "common/framework/ComHolders.h"
#include "common/framework/ComObject.h"

namespace pltest {
namespace {

// The identity of a browser object (the top-level one or a frame's) in the events.
class BrowserObject : public pl::ComObject<BrowserObject, IDispatch> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<BrowserObject, IDispatch>(IID_IDispatch),
    };
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        *info = nullptr;
        return DISP_E_BADINDEX;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
};

pl::ComPtr<IDispatch> NewBrowserObject() {
    pl::ComPtr<IDispatch> object;
    pl::CreateComInstance<BrowserObject>(IID_IDispatch, object.OutVoid());
    return object;
}

VARIANT ByRef(VARIANT& value) {
    VARIANT reference;
    VariantInit(&reference);
    V_VT(&reference) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&reference) = &value;
    return reference;
}

VARIANT CancelRef(VARIANT_BOOL& cancel) {
    VARIANT reference;
    VariantInit(&reference);
    V_VT(&reference) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&reference) = &cancel;
    return reference;
}

VARIANT DispatchArgument(IDispatch* object) {
    VARIANT argument;
    VariantInit(&argument);
    V_VT(&argument) = VT_DISPATCH;
    V_DISPATCH(&argument) = object;  // borrowed: the caller keeps the reference
    return argument;
}

}  // namespace

FakeBrowser::FakeBrowser(FakeBrowserInstaller* owner)
    : owner_(owner), top_(NewBrowserObject()), record_(std::make_shared<BrowserRecord>()) {
    if (owner_) {
        owner_->live_.push_back(this);
        ++owner_->created_;
        createResult_ = owner_->createResult_;
    }
}

FakeBrowser::~FakeBrowser() {
    if (owner_) owner_->live_.erase(std::remove(owner_->live_.begin(), owner_->live_.end(), this), owner_->live_.end());
}

bool FakeBrowser::SetAmbientDispatch(IDispatch* ambient) {
    if (!takesAmbient_) return false;
    ambient_ = pl::ComPtr<IDispatch>(ambient);
    return true;
}

HRESULT FakeBrowser::SetSite(IUnknown* site) {
    site_ = pl::ComPtr<IUnknown>(site);
    return S_OK;
}

HRESULT FakeBrowser::SetExternalDispatch(IDispatch* external) {
    external_ = pl::ComPtr<IDispatch>(external);
    return S_OK;
}

HRESULT FakeBrowser::CreateControl(HWND window) {
    if (FAILED(createResult_)) return createResult_;
    window_ = window;
    return S_OK;
}

void FakeBrowser::Resize(const RECT& client) { lastResize_ = client; }

HRESULT FakeBrowser::Advise(IDispatch* sink) {
    if (!sink) return E_POINTER;
    if (sink_) return CONNECT_E_ADVISELIMIT;
    sink_ = pl::ComPtr<IDispatch>(sink);
    return S_OK;
}

HRESULT FakeBrowser::Unadvise() {
    if (!sink_) return CONNECT_E_NOCONNECTION;
    sink_.Reset();
    return S_OK;
}

HRESULT FakeBrowser::Navigate(const wchar_t* url) {
    if (!window_ || closed_) return E_UNEXPECTED;
    Navigation navigation;
    navigation.url = url ? url : L"";
    navigation.cancelled = FireBeforeNavigate(top_.Get(), navigation.url);
    navigations_.push_back(navigation);
    if (!navigation.cancelled) {
        pendingUrl_ = navigation.url;
        navigationPending_ = true;
    }
    return S_OK;
}

HRESULT FakeBrowser::GetDocument(IDispatch** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    if (!document_) return S_FALSE;
    return document_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(document));
}

void FakeBrowser::Close() {
    closed_ = true;
    sink_.Reset();
    document_.Reset();
}

bool FakeBrowser::Complete() {
    if (navigationPending_) {
        navigationPending_ = false;
        record_->htmlLoadPending = false;
        pl::ComPtr<FakeDocument> document(new FakeDocument(pendingUrl_, record_, external_.Get()));
        if (FAILED(document->FinalConstruct())) throw std::runtime_error("the fake document's script engine did not start");
        const auto page = pages_.find(pendingUrl_);
        if (page != pages_.end()) document->RunScript(page->second);
        document_ = document;
        FireDocumentComplete(top_.Get(), pendingUrl_);
        return true;
    }
    if (record_->htmlLoadPending) {
        record_->htmlLoadPending = false;
        FireDocumentComplete(top_.Get(), L"about:blank");
        return true;
    }
    return false;
}

HRESULT FakeBrowser::Fire(DISPID id, std::vector<VARIANT>& argumentsLastFirst) {
    if (!sink_) return lastEventResult_ = S_OK;
    DISPPARAMS params = {};
    params.rgvarg = argumentsLastFirst.data();
    params.cArgs = static_cast<UINT>(argumentsLastFirst.size());
    pl::ComPtr<IDispatch> sink = sink_;  // the handler may take itself off
    lastEventResult_ = sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    return lastEventResult_;
}

bool FakeBrowser::FireBeforeNavigate(IDispatch* browserObject, const std::wstring& url, const std::wstring& targetFrame) {
    pl::Variant urlValue(url);
    pl::Variant flags(static_cast<LONG>(0));
    pl::Variant frame(targetFrame);
    pl::Variant postData;
    pl::Variant headers(L"");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    std::vector<VARIANT> arguments = {CancelRef(cancel),           ByRef(headers.Get()), ByRef(postData.Get()),
                                      ByRef(frame.Get()),          ByRef(flags.Get()),   ByRef(urlValue.Get()),
                                      DispatchArgument(browserObject)};
    Fire(DISPID_BEFORENAVIGATE2, arguments);
    return cancel != VARIANT_FALSE;
}

void FakeBrowser::FireDocumentComplete(IDispatch* browserObject, const VARIANT& url) {
    pl::Variant urlValue;
    urlValue.CopyFrom(url);
    std::vector<VARIANT> arguments = {ByRef(urlValue.Get()), DispatchArgument(browserObject)};
    Fire(DISPID_DOCUMENTCOMPLETE, arguments);
}

void FakeBrowser::FireDocumentComplete(IDispatch* browserObject, const std::wstring& url) {
    pl::Variant urlValue(url);
    FireDocumentComplete(browserObject, urlValue.Get());
}

bool FakeBrowser::FireNavigateError(IDispatch* browserObject, const std::wstring& url, const std::wstring& targetFrame,
                                    LONG statusCode) {
    pl::Variant urlValue(url);
    pl::Variant frame(targetFrame);
    pl::Variant status(statusCode);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    std::vector<VARIANT> arguments = {CancelRef(cancel), ByRef(status.Get()), ByRef(frame.Get()), ByRef(urlValue.Get()),
                                      DispatchArgument(browserObject)};
    Fire(DISPID_NAVIGATEERROR, arguments);
    return cancel != VARIANT_FALSE;
}

pl::ComPtr<IDispatch> FakeBrowser::NewFrameObject() const { return NewBrowserObject(); }

FakeBrowserInstaller::FakeBrowserInstaller() {
    previous_ = pl::SetHostedBrowserFactory([this]() -> std::unique_ptr<pl::HostedBrowser> {
        return std::unique_ptr<pl::HostedBrowser>(new FakeBrowser(this));
    });
}

FakeBrowserInstaller::~FakeBrowserInstaller() {
    pl::SetHostedBrowserFactory(previous_);
    for (FakeBrowser* browser : live_) browser->owner_ = nullptr;
}

FakeBrowser& FakeBrowserInstaller::Last() {
    if (live_.empty()) throw std::logic_error("no fake browser is alive");
    return *live_.back();
}

}  // namespace pltest
