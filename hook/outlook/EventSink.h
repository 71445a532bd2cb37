#pragma once
// An event sink on a connection point of an Office object: a dispatch object that answers the event
// interface it was made for and hands each Invoke (dispatch id and arguments) to its handler. Connect
// finds the connection point through IConnectionPointContainer and advises; Disconnect unadvises and
// forgets the handler, so that a call the source still makes after that (it may hold the sink a little
// longer) reaches nothing.

#include <windows.h>
#include <ocidl.h>

#include <functional>

#include "common/framework/ComPtr.h"

namespace pl {

class EventSink : public IDispatch {
public:
    using Handler = std::function<void(DISPID id, DISPPARAMS& params)>;

    // A new sink with one reference (the caller's).
    static ComPtr<EventSink> Create(REFIID events, Handler handler);

    bool Connected() const { return cookie_ != 0; }
    HRESULT Connect(IUnknown* source);
    void Disconnect();

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override;

private:
    EventSink(REFIID events, Handler handler);
    virtual ~EventSink();

    IID events_;
    Handler handler_;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
    LONG volatile references_ = 1;
};

}  // namespace pl
