#pragma once
// The base of every COM object of ours: IUnknown from a table of interface ids, a reference count,
// and the module's object count (so DllCanUnloadNow answers S_FALSE while the object lives).
//
//   class Calculator : public pl::ComObject<Calculator, ICalculator, IOtherInterface> {
//   public:
//       static constexpr pl::InterfaceEntry kInterfaces[] = {
//           pl::InterfaceEntryOf<Calculator, ICalculator>(IID_ICalculator),
//           pl::InterfaceEntryOf<Calculator, ICalculator>(IID_IDispatch),  // the dual's IDispatch
//           pl::InterfaceEntryOf<Calculator, IOtherInterface>(IID_IOtherInterface),
//       };
//       ...
//   };
//
// IUnknown is the first entry's interface. Objects are created with CreateComInstance<T>, which also
// runs the object's FinalConstruct.

#include <windows.h>
#include <unknwn.h>

#include <cstddef>
#include <new>

#include "common/framework/Guard.h"
#include "common/framework/Module.h"

namespace pl {

struct InterfaceEntry {
    const IID* iid;
    IUnknown* (*get)(void* object);  // the object's pointer of that interface
};

template <class Object, class Interface>
IUnknown* InterfacePointerOf(void* object) {
    return static_cast<Interface*>(static_cast<Object*>(object));
}

template <class Object, class Interface>
constexpr InterfaceEntry InterfaceEntryOf(const IID& iid) {
    return InterfaceEntry{&iid, &InterfacePointerOf<Object, Interface>};
}

// Looks iid up in the table (IUnknown: the first entry) and hands out an added reference.
HRESULT QueryInterfaceFromTable(void* object, const InterfaceEntry* table, size_t count, REFIID iid, void** out);

template <class Derived, class... Interfaces>
class ComObject : public Interfaces... {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        return QueryInterfaceFromTable(static_cast<Derived*>(this), Derived::kInterfaces,
                                       sizeof(Derived::kInterfaces) / sizeof(Derived::kInterfaces[0]), iid, out);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete static_cast<Derived*>(this);
        return static_cast<ULONG>(left);
    }

    // The second step of construction, run by CreateComInstance with one reference held: an object
    // whose construction can fail does that work here and returns the failure.
    HRESULT FinalConstruct() { return S_OK; }

protected:
    ComObject() { ComModule::ObjectCreated(); }
    virtual ~ComObject() { ComModule::ObjectDestroyed(); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

private:
    LONG volatile references_ = 0;
};

// Creates a T (constructor arguments forwarded), runs FinalConstruct and gives out the interface iid.
// A failure anywhere releases the half-built object: E_OUTOFMEMORY when memory runs out, the
// FinalConstruct or QueryInterface error otherwise.
template <class T, class... Args>
HRESULT CreateComInstance(REFIID iid, void** out, Args&&... args) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return GuardCom(L"CreateComInstance", [&]() -> HRESULT {
        T* object = new (std::nothrow) T(std::forward<Args>(args)...);
        if (!object) return E_OUTOFMEMORY;
        object->AddRef();
        HRESULT hr = object->FinalConstruct();
        if (SUCCEEDED(hr)) hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    });
}

}  // namespace pl
