#include "common/framework/TypeLibDispatch.h"

#include "common/framework/Module.h"
#include "common/services/Log.h"

namespace pl {

HRESULT LoadModuleTypeLib(ITypeLib** library) {
    if (!library) return E_POINTER;
    *library = nullptr;
    const std::wstring path = ThisModulePath();
    if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
    // The module path alone names its TYPELIB resource 1.
    const HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library);
    if (FAILED(hr)) {
        LogMessage(LogError, LogLogic, L"Failed to load the type library of '%s' (hr = %#x)", path.c_str(),
                   static_cast<unsigned>(hr));
    }
    return hr;
}

HRESULT LoadModuleTypeInfo(REFIID iid, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    ComPtr<ITypeLib> library;
    HRESULT hr = LoadModuleTypeLib(library.Out());
    if (FAILED(hr)) return hr;
    hr = library->GetTypeInfoOfGuid(iid, info);
    if (FAILED(hr)) {
        LogMessage(LogError, LogLogic, L"The module's type library does not describe an interface (hr = %#x)",
                   static_cast<unsigned>(hr));
    }
    return hr;
}

HRESULT RegisterModuleTypeLib() {
    const std::wstring path = ThisModulePath();
    if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
    ComPtr<ITypeLib> library;
    HRESULT hr = LoadModuleTypeLib(library.Out());
    if (FAILED(hr)) return hr;
    hr = RegisterTypeLib(library.Get(), const_cast<LPOLESTR>(path.c_str()), nullptr);
    if (FAILED(hr)) {
        LogMessage(LogError, LogLogic, L"Failed to register the type library of '%s' (hr = %#x)", path.c_str(),
                   static_cast<unsigned>(hr));
    }
    return hr;
}

HRESULT UnregisterModuleTypeLib() {
    ComPtr<ITypeLib> library;
    HRESULT hr = LoadModuleTypeLib(library.Out());
    if (FAILED(hr)) return hr;
    TLIBATTR* attributes = nullptr;
    hr = library->GetLibAttr(&attributes);
    if (FAILED(hr)) return hr;
    const TLIBATTR copy = *attributes;
    library->ReleaseTLibAttr(attributes);
    // Nothing registered is what unregistration wants to reach (the system's answer to removing an
    // unregistered library differs between versions).
    BSTR registeredPath = nullptr;
    if (FAILED(QueryPathOfRegTypeLib(copy.guid, copy.wMajorVerNum, copy.wMinorVerNum, copy.lcid, &registeredPath))) {
        return S_OK;
    }
    SysFreeString(registeredPath);
    hr = UnRegisterTypeLib(copy.guid, copy.wMajorVerNum, copy.wMinorVerNum, copy.lcid, copy.syskind);
    if (FAILED(hr)) {
        LogMessage(LogError, LogLogic, L"Failed to unregister the module's type library (hr = %#x)",
                   static_cast<unsigned>(hr));
    }
    return hr;
}

}  // namespace pl
