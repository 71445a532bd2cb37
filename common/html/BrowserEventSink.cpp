#include "common/html/BrowserEventSink.h"

#include <exdisp.h>
#include <exdispid.h>

#include "common/framework/Guard.h"

namespace pl {
namespace {

// An argument the control passes as a VARIANT reference; a plain value is taken as it is.
VARIANT* Deref(VARIANT& argument) {
    if (V_VT(&argument) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&argument)) return V_VARIANTREF(&argument);
    return &argument;
}

IDispatch* BrowserObjectOf(const VARIANT& argument) {
    if (V_VT(&argument) == VT_DISPATCH) return V_DISPATCH(&argument);
    if (V_VT(&argument) == (VT_BYREF | VT_DISPATCH) && V_DISPATCHREF(&argument)) return *V_DISPATCHREF(&argument);
    return nullptr;
}

// The cancel flag, by reference; an event without one gets a flag nobody reads.
VARIANT_BOOL* CancelOf(VARIANT& argument, VARIANT_BOOL& unused) {
    if (V_VT(&argument) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&argument)) return V_BOOLREF(&argument);
    return &unused;
}

}  // namespace

STDMETHODIMP BrowserEventSink::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP BrowserEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
}

STDMETHODIMP BrowserEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                      UINT*) {
    if (result) VariantInit(result);
    if (!params) return E_INVALIDARG;
    return GuardCom(L"DWebBrowserEvents2", [&]() { return Dispatch(id, *params); });
}

HRESULT BrowserEventSink::Dispatch(DISPID id, DISPPARAMS& params) {
    if (!handler_) return S_OK;
    VARIANTARG* a = params.rgvarg;
    VARIANT_BOOL unused = VARIANT_FALSE;
    switch (id) {
    case DISPID_BEFORENAVIGATE2:
        // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
        if (params.cArgs != 7) return DISP_E_BADPARAMCOUNT;
        return handler_->HandleBeforeNavigate(BrowserObjectOf(a[6]), Deref(a[5]), Deref(a[4]), Deref(a[3]), Deref(a[2]),
                                              Deref(a[1]), CancelOf(a[0], unused));
    case DISPID_DOCUMENTCOMPLETE:
        // (pDisp, URL)
        if (params.cArgs != 2) return DISP_E_BADPARAMCOUNT;
        return handler_->HandleDocumentComplete(BrowserObjectOf(a[1]), Deref(a[0]));
    case DISPID_NAVIGATEERROR:
        // (pDisp, URL, Frame, StatusCode, Cancel)
        if (params.cArgs != 5) return DISP_E_BADPARAMCOUNT;
        return handler_->HandleNavigateError(BrowserObjectOf(a[4]), Deref(a[3]), Deref(a[2]), Deref(a[1]),
                                             CancelOf(a[0], unused));
    default:
        return S_OK;
    }
}

}  // namespace pl
