#include "common/framework/ComObject.h"

namespace pl {

HRESULT QueryInterfaceFromTable(void* object, const InterfaceEntry* table, size_t count, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (count == 0) return E_NOINTERFACE;
    IUnknown* found = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) {
        found = table[0].get(object);
    } else {
        for (size_t i = 0; i < count; ++i) {
            if (IsEqualIID(iid, *table[i].iid)) {
                found = table[i].get(object);
                break;
            }
        }
    }
    if (!found) return E_NOINTERFACE;
    found->AddRef();
    *out = found;
    return S_OK;
}

}  // namespace pl
