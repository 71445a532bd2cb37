#include "common/framework/ClassFactory.h"

namespace pl {

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return GuardCom(L"IClassFactory::CreateInstance", [&] { return create_(iid, out); });
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock) {
    if (lock) {
        ComModule::Lock();
    } else {
        ComModule::Unlock();
    }
    return S_OK;
}

HRESULT GetClassObjectFromTable(const ClassEntry* table, size_t count, REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (IsEqualCLSID(clsid, *table[i].clsid)) {
            return CreateComInstance<ClassFactory>(iid, out, table[i].create);
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace pl
