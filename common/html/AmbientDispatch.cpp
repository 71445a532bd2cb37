#include "common/html/AmbientDispatch.h"

#include <mshtmdid.h>

#include "common/framework/ComPtr.h"

namespace pl {
namespace {

// {00020430-0000-0000-C000-000000000046}, the standard OLE type library (stdole2.tlb).
const GUID kStdOleLibrary = {0x00020430, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}  // namespace

STDMETHODIMP CAmbientDispatch::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP CAmbientDispatch::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    ComPtr<ITypeLib> library;
    const HRESULT hr = LoadRegTypeLib(kStdOleLibrary, 2, 0, locale, library.Out());
    if (FAILED(hr)) return hr;
    return library->GetTypeInfoOfGuid(IID_IDispatch, info);
}

STDMETHODIMP CAmbientDispatch::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) {
    if (id != DISPID_AMBIENT_DLCONTROL) return DISP_E_MEMBERNOTFOUND;
    if (result) {
        VariantInit(result);
        V_VT(result) = VT_I4;
        V_I4(result) = kDownloadControl;
    }
    return S_OK;
}

}  // namespace pl
