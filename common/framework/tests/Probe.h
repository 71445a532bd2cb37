#pragma once
// A small COM object for the framework's tests: two interfaces, a destruction counter, and a
// FinalConstruct result chosen by the test.

#include <windows.h>
#include <objidl.h>
#include <oaidl.h>

#include <new>

#include "common/framework/ComObject.h"

namespace pltest {

class Probe : public pl::ComObject<Probe, IPersist, ISupportErrorInfo> {
public:
    enum class Construction { Succeeds, FinalConstructFails, ConstructorThrows };

    explicit Probe(int* destroyed, Construction construction = Construction::Succeeds)
        : destroyed_(destroyed), construction_(construction) {
        if (construction == Construction::ConstructorThrows) throw std::bad_alloc();
    }
    ~Probe() override {
        if (destroyed_) ++*destroyed_;
    }

    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<Probe, IPersist>(IID_IPersist),
        pl::InterfaceEntryOf<Probe, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };

    HRESULT FinalConstruct() { return construction_ == Construction::FinalConstructFails ? E_ACCESSDENIED : S_OK; }

    STDMETHODIMP GetClassID(CLSID* id) override {
        *id = kProbeClassId;
        return S_OK;
    }
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }

    static constexpr CLSID kProbeClassId = {0x5f1e0c6a, 0x0d47, 0x4c3e, {0x9a, 0x61, 0x2b, 0x7e, 0x11, 0x30, 0x4d, 0x08}};

private:
    int* destroyed_;
    Construction construction_;
};

// A new probe with one reference, as an IPersist.
inline IPersist* NewProbe(int* destroyed) {
    IPersist* probe = nullptr;
    pl::CreateComInstance<Probe>(IID_IPersist, reinterpret_cast<void**>(&probe), destroyed);
    return probe;
}

}  // namespace pltest
