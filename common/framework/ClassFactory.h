#pragma once
// Class objects of an in-process server: DllGetClassObject looks the class id up in the module's
// class table and hands out a factory that creates that class.
//
//   const pl::ClassEntry kClasses[] = {
//       {&CLSID_Calculator, &pl::CreateComInstance<Calculator>},
//   };
//   STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
//       return pl::GetClassObjectFromTable(kClasses, 1, clsid, iid, out);
//   }

#include <windows.h>
#include <unknwn.h>

#include <cstddef>

#include "common/framework/ComObject.h"

namespace pl {

// Creates one object and gives out the interface iid (the shape of CreateComInstance<T>).
typedef HRESULT (*ComCreator)(REFIID iid, void** out);

struct ClassEntry {
    const CLSID* clsid;
    ComCreator create;
};

// A factory is a counted object of the module like any other: a client that holds it keeps the
// module loaded. Aggregation is not offered (no class of ours is built to be an inner object).
class ClassFactory : public ComObject<ClassFactory, IClassFactory> {
public:
    explicit ClassFactory(ComCreator create) : create_(create) {}

    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<ClassFactory, IClassFactory>(IID_IClassFactory),
    };

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    ComCreator create_;
};

// E_INVALIDARG for a null out pointer, CLASS_E_CLASSNOTAVAILABLE for a class id not in the table.
HRESULT GetClassObjectFromTable(const ClassEntry* table, size_t count, REFCLSID clsid, REFIID iid, void** out);

}  // namespace pl
