#pragma once
// IDispatch for a dual interface, served from the module's own type library (the TYPELIB resource 1
// that the build embeds): names and calls are resolved by the system's DispGetIDsOfNames and
// DispInvoke from the interface's type information, so optional arguments and default values work as
// the IDL declares them.
//
//   class Calculator : public pl::ComObject<Calculator, pl::TypeLibDispatch<ICalculator>> { ... };
//
// Apartment-threaded: the type information is loaded on first use and kept by the object.

#include <windows.h>
#include <oaidl.h>

#include "common/framework/ComPtr.h"
#include "common/framework/Guard.h"

namespace pl {

// The type library embedded in this module.
HRESULT LoadModuleTypeLib(ITypeLib** library);
// The type information of one interface of that library.
HRESULT LoadModuleTypeInfo(REFIID iid, ITypeInfo** info);

// Registers the module's type library (and, through it, its dual interfaces) for the module's path;
// unregistration removes what registration wrote.
HRESULT RegisterModuleTypeLib();
HRESULT UnregisterModuleTypeLib();

template <class Dual>
class TypeLibDispatch : public Dual {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }

    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        return GuardCom(L"IDispatch::GetTypeInfo", [&]() -> HRESULT {
            const HRESULT hr = EnsureTypeInfo();
            return FAILED(hr) ? hr : typeInfo_.CopyTo(info);
        });
    }

    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        return GuardCom(L"IDispatch::GetIDsOfNames", [&]() -> HRESULT {
            const HRESULT hr = EnsureTypeInfo();
            return FAILED(hr) ? hr : DispGetIDsOfNames(typeInfo_.Get(), names, count, ids);
        });
    }

    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override {
        if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        return GuardCom(L"IDispatch::Invoke", [&]() -> HRESULT {
            const HRESULT hr = EnsureTypeInfo();
            if (FAILED(hr)) return hr;
            return DispInvoke(static_cast<Dual*>(this), typeInfo_.Get(), id, flags, params, result, exception,
                              argumentError);
        });
    }

private:
    HRESULT EnsureTypeInfo() {
        if (typeInfo_) return S_OK;
        return LoadModuleTypeInfo(__uuidof(Dual), typeInfo_.Out());
    }

    ComPtr<ITypeInfo> typeInfo_;
};

}  // namespace pl
