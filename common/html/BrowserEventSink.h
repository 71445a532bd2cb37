#pragma once
// The DWebBrowserEvents2 sink of an HTML window: a dispatch object that the control calls with its
// events, which it unpacks (arguments last first, URLs as VARIANT references, the cancel flag as a
// VARIANT_BOOL reference) and hands to its handler. Events other than BeforeNavigate2,
// DocumentComplete and NavigateError are acknowledged and ignored.
//
// The handler does not own the sink; it takes itself off with Disconnect before it goes away, since
// the control may hold the sink a little longer.

#include <windows.h>
#include <oaidl.h>
#include <exdisp.h>

#include "common/framework/ComObject.h"

namespace pl {

class BrowserEventHandler {
public:
    virtual HRESULT HandleBeforeNavigate(IDispatch* browserObject, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                                         VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) = 0;
    virtual HRESULT HandleDocumentComplete(IDispatch* browserObject, VARIANT* url) = 0;
    virtual HRESULT HandleNavigateError(IDispatch* browserObject, VARIANT* url, VARIANT* targetFrameName,
                                        VARIANT* statusCode, VARIANT_BOOL* cancel) = 0;

protected:
    ~BrowserEventHandler() = default;
};

class BrowserEventSink : public ComObject<BrowserEventSink, IDispatch> {
public:
    explicit BrowserEventSink(BrowserEventHandler* handler) : handler_(handler) {}

    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<BrowserEventSink, IDispatch>(IID_IDispatch),
        InterfaceEntryOf<BrowserEventSink, IDispatch>(DIID_DWebBrowserEvents2),
    };

    void Disconnect() { handler_ = nullptr; }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override;

private:
    HRESULT Dispatch(DISPID id, DISPPARAMS& params);

    BrowserEventHandler* handler_;
};

}  // namespace pl
