#include "hook/outlook/EventSink.h"

#include "common/framework/Guard.h"
#include "common/framework/Module.h"

namespace pl {

ComPtr<EventSink> EventSink::Create(REFIID events, Handler handler) {
    return ComPtr<EventSink>::Adopt(new EventSink(events, std::move(handler)));
}

EventSink::EventSink(REFIID events, Handler handler) : events_(events), handler_(std::move(handler)) {
    ComModule::ObjectCreated();
}

EventSink::~EventSink() { ComModule::ObjectDestroyed(); }

HRESULT EventSink::Connect(IUnknown* source) {
    if (!source) return E_POINTER;
    if (cookie_) return S_FALSE;
    ComPtr<IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, container.OutVoid());
    if (FAILED(hr)) return hr;
    ComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(events_, point.Out());
    if (FAILED(hr)) return hr;
    if (!point) return E_NOINTERFACE;
    DWORD cookie = 0;
    hr = point->Advise(static_cast<IDispatch*>(this), &cookie);
    if (FAILED(hr)) return hr;
    point_ = point;
    cookie_ = cookie;
    return S_OK;
}

void EventSink::Disconnect() {
    handler_ = nullptr;
    if (point_ && cookie_) point_->Unadvise(cookie_);
    point_.Reset();
    cookie_ = 0;
}

STDMETHODIMP EventSink::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, events_)) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) EventSink::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) EventSink::Release() {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP EventSink::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) {
    return GuardCom(L"EventSink::Invoke", [&] {
        if (result) VariantInit(result);
        // The handler may disconnect this sink (and the last holder release it) while it runs.
        ComPtr<EventSink> keep(this);
        Handler handler = handler_;
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        if (handler) handler(id, params ? *params : none);
        return S_OK;
    });
}

}  // namespace pl
