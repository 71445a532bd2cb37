// A stand-in for the outside word-capture component (the resident program loads "PickTextX.dll" from its
// folder by module name and DllGetClassObject). Creation and Stop write log records with what the double
// sees of the program. Variants:
//   PL_NO_CLASS_OBJECT  no DllGetClassObject export
//   PL_CLASS_FAILS      DllGetClassObject knows no class (CLASS_E_CLASSNOTAVAILABLE)
#include <windows.h>

#include "common/framework/ClassFactory.h"
#include "common/framework/ComObject.h"
#include "common/framework/Module.h"
#include "common/resident/CaptureComponent.h"
#include "common/services/Log.h"
#include "testing/componentdoubles/StartupProbe.h"

namespace {

using pl::LogDebug;
using pl::LogMessage;
using pl::LogUnknown;

class CaptureDouble : public pl::ComObject<CaptureDouble, pl::IPickTextCapture> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<CaptureDouble, pl::IPickTextCapture>(pl::IID_IPickTextCapture),
    };
    CaptureDouble() {
        LogMessage(LogDebug, LogUnknown, L"[capture double] created, sees %s",
                   pltest::DescribeResidentWindows().c_str());
    }
    ~CaptureDouble() override { LogMessage(LogDebug, LogUnknown, L"[capture double] released"); }

    STDMETHODIMP Capture(IUnknown*, IUnknown** result) override {
        if (result) *result = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP Stop() override {
        LogMessage(LogDebug, LogUnknown, L"[capture double] Stop");
        return S_OK;
    }
    STDMETHODIMP GetCaret(INT64* window, LONG* x, LONG* y) override {
        if (window) *window = 0;
        if (x) *x = 0;
        if (y) *y = 0;
        return E_NOTIMPL;
    }
};

const pl::ClassEntry kClasses[] = {
    {&pl::CLSID_PickTextCapture, &pl::CreateComInstance<CaptureDouble>},
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

STDAPI DllCanUnloadNow() { return pl::ComModule::CanUnloadNow(); }

#if !defined(PL_NO_CLASS_OBJECT)
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
#if defined(PL_CLASS_FAILS)
    if (out) *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
#else
    return pl::GetClassObjectFromTable(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, iid, out);
#endif
}
#endif
