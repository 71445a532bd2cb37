#include "testing/officedoubles/EventSource.h"

#include <olectl.h>

#include "common/framework/Guard.h"

namespace pl::officedouble {

HRESULT EventSinks::Advise(IUnknown* sink, DWORD* cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    ComPtr<IDispatch> dispatch;
    // A sink answers the event interface; one in another process may answer only IDispatch, when no
    // marshaller is registered for the event interface there. Both are called the same way.
    if (FAILED(sink->QueryInterface(iid_, dispatch.OutVoid())) &&
        FAILED(sink->QueryInterface(IID_IDispatch, dispatch.OutVoid()))) {
        return CONNECT_E_CANNOTCONNECT;
    }
    sinks_.push_back(Entry{nextCookie_, dispatch});
    *cookie = nextCookie_++;
    return S_OK;
}

namespace {

// Sinks let go by Unadvise, released from the thread's message loop once the call has returned.
std::vector<ComPtr<IDispatch>> g_retiredSinks;

void CALLBACK ReleaseRetiredSinks(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    std::vector<ComPtr<IDispatch>> retired;
    retired.swap(g_retiredSinks);
}

}  // namespace

HRESULT EventSinks::Unadvise(DWORD cookie) {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if (it->cookie == cookie) {
            // A sink of another process released here would call back into that process while it
            // still waits for this call's answer; under Wine that nested call now and then fails the
            // Unadvise itself (RPC_S_CALL_FAILED). The reference goes once the answer is out.
            g_retiredSinks.push_back(it->sink);
            sinks_.erase(it);
            if (!SetTimer(nullptr, 0, 0, ReleaseRetiredSinks)) g_retiredSinks.clear();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

void EventSinks::Fire(DISPID id, VARIANT* arguments, UINT count) {
    const std::vector<Entry> now = sinks_;
    for (const Entry& entry : now) {
        DISPPARAMS params = {arguments, nullptr, count, 0};
        EXCEPINFO exception = {};
        UINT argumentError = 0;
        entry.sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, &exception,
                           &argumentError);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
}

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = sinks_->Iid();
    return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    return container_.CopyTo(container);
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    return GuardCom(L"IConnectionPoint::Advise", [&] { return sinks_->Advise(sink, cookie); });
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
    return GuardCom(L"IConnectionPoint::Unadvise", [&] { return sinks_->Unadvise(cookie); });
}

// Nothing of the system enumerates the connections.
STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
}

HRESULT FindConnectionPointIn(IConnectionPointContainer* container, EventSinks* const* lists, size_t count, REFIID iid,
                              IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (IsEqualIID(lists[i]->Iid(), iid)) {
            return CreateComInstance<ConnectionPoint>(IID_IConnectionPoint, reinterpret_cast<void**>(point), container,
                                                      lists[i]);
        }
    }
    return CONNECT_E_NOCONNECTION;
}

}  // namespace pl::officedouble
