// The Outlook security manager's stand-in for tests: registered in the prefix from a test program folder
// (copied there as "osmax.ocx"), it answers the system's calls and writes one log record for each, so a
// test reads what was called, in which order, from any process. Check's answer comes from the
// environment variable PL_OSM_CHECK_ANSWER (0, osmOK, when unset).
#include <windows.h>
#include <ole2.h>

#include <cstdlib>
#include <vector>

#include "SecurityManagerDouble.h"
#include "common/framework/ClassFactory.h"
#include "common/framework/ComObject.h"
#include "common/framework/Module.h"
#include "common/framework/Registrar.h"
#include "common/framework/TypeLibDispatch.h"
#include "common/services/Log.h"

namespace {

using pl::LogDebug;
using pl::LogMessage;
using pl::LogUnknown;

void Record(const wchar_t* format, int value = 0) {
    wchar_t text[128];
    wsprintfW(text, format, value);
    LogMessage(LogDebug, LogUnknown, L"[security manager double] %s", text);
}

LONG CheckAnswer() {
    wchar_t value[32] = {};
    if (!GetEnvironmentVariableW(L"PL_OSM_CHECK_ANSWER", value, 32)) return 0;
    return static_cast<LONG>(wcstol(value, nullptr, 10));
}

class SecurityManagerDouble
    : public pl::ComObject<SecurityManagerDouble, pl::TypeLibDispatch<IOutlookSecurityManager>, IRunnableObject> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<SecurityManagerDouble, IOutlookSecurityManager>(IID_IOutlookSecurityManager),
        pl::InterfaceEntryOf<SecurityManagerDouble, IOutlookSecurityManager>(IID_IDispatch),
        pl::InterfaceEntryOf<SecurityManagerDouble, IRunnableObject>(IID_IRunnableObject),
    };

    SecurityManagerDouble() { Record(L"created"); }
    ~SecurityManagerDouble() override { Record(L"released"); }

    STDMETHODIMP ConnectTo(IDispatch*) override { return S_OK; }
    STDMETHODIMP Disconnect(IDispatch*) override { return S_OK; }
    STDMETHODIMP Check(LONG kind, LONG* answer) override {
        if (!answer) return E_POINTER;
        *answer = CheckAnswer();
        Record(L"Check(%d)", kind);
        return S_OK;
    }
    STDMETHODIMP get_DisableOOMWarnings(VARIANT_BOOL* disabled) override { return Get(oom_, disabled); }
    STDMETHODIMP put_DisableOOMWarnings(VARIANT_BOOL disabled) override {
        oom_ = disabled;
        Record(L"DisableOOMWarnings(%d)", disabled ? 1 : 0);
        return S_OK;
    }
    STDMETHODIMP get_DisableCDOWarnings(VARIANT_BOOL* disabled) override { return Get(cdo_, disabled); }
    STDMETHODIMP put_DisableCDOWarnings(VARIANT_BOOL disabled) override {
        cdo_ = disabled;
        return S_OK;
    }
    STDMETHODIMP get_DisableSMAPIWarnings(VARIANT_BOOL* disabled) override { return Get(smapi_, disabled); }
    STDMETHODIMP put_DisableSMAPIWarnings(VARIANT_BOOL disabled) override {
        smapi_ = disabled;
        return S_OK;
    }
    STDMETHODIMP AboutBox() override { return S_OK; }

    // IRunnableObject: OleRun runs the object, as the callers expect of the component.
    STDMETHODIMP GetRunningClass(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = CLSID_OutlookSecurityManagerDouble;
        return S_OK;
    }
    STDMETHODIMP Run(LPBINDCTX) override {
        running_ = true;
        Record(L"Run");
        return S_OK;
    }
    STDMETHODIMP_(BOOL) IsRunning() override { return running_; }
    STDMETHODIMP LockRunning(BOOL, BOOL) override { return S_OK; }
    STDMETHODIMP SetContainedObject(BOOL) override { return S_OK; }

private:
    static HRESULT Get(VARIANT_BOOL value, VARIANT_BOOL* out) {
        if (!out) return E_POINTER;
        *out = value;
        return S_OK;
    }

    VARIANT_BOOL oom_ = VARIANT_FALSE;
    VARIANT_BOOL cdo_ = VARIANT_FALSE;
    VARIANT_BOOL smapi_ = VARIANT_FALSE;
    BOOL running_ = FALSE;
};

const pl::ClassEntry kClasses[] = {
    {&CLSID_OutlookSecurityManagerDouble, &pl::CreateComInstance<SecurityManagerDouble>},
};

std::vector<pl::RegistryKey> ClassTable() {
    using pl::KeyRemoval;
    using pl::RegistryValue;
    return {
        {L"CLSID", KeyRemoval::Keep, {}},
        {L"CLSID\\%CLSID%", KeyRemoval::Replace, {RegistryValue::Default(L"Outlook security manager (test double)")}},
        {L"CLSID\\%CLSID%\\InprocServer32",
         KeyRemoval::Remove,
         {RegistryValue::Default(L"%MODULE%"), RegistryValue::Text(L"ThreadingModel", L"Apartment")}},
        {L"CLSID\\%CLSID%\\TypeLib", KeyRemoval::Remove, {RegistryValue::Default(L"%LIBID%")}},
    };
}

pl::Registrar MakeRegistrar() {
    pl::Registrar registrar;
    registrar.SetReplacement(L"MODULE", pl::ThisModulePath());
    registrar.SetReplacement(L"CLSID", pl::GuidToString(CLSID_OutlookSecurityManagerDouble));
    registrar.SetReplacement(L"LIBID", pl::GuidToString(LIBID_SecurityManagerDoubleLib));
    return registrar;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

STDAPI DllCanUnloadNow() { return pl::ComModule::CanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    return pl::GetClassObjectFromTable(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, iid, out);
}

STDAPI DllRegisterServer() {
    return pl::GuardCom(L"DllRegisterServer", [] {
        HRESULT hr = MakeRegistrar().Register(HKEY_CLASSES_ROOT, ClassTable());
        if (SUCCEEDED(hr)) hr = pl::RegisterModuleTypeLib();
        Record(L"DllRegisterServer");
        return hr;
    });
}

STDAPI DllUnregisterServer() {
    return pl::GuardCom(L"DllUnregisterServer", [] {
        HRESULT hr = MakeRegistrar().Unregister(HKEY_CLASSES_ROOT, ClassTable());
        const HRESULT typeLib = pl::UnregisterModuleTypeLib();
        return SUCCEEDED(hr) ? typeLib : hr;
    });
}
