// The elevated registry service's entry points: an in-process server of LocalMachineWriter that also
// carries the proxy/stub code of its interface, so that a client outside the elevated surrogate
// process reaches the object through this same library.
#include <windows.h>
#include <ole2.h>

#include <vector>

#include "Liftwell.h"
#include "common/framework/ClassFactory.h"
#include "common/framework/Guard.h"
#include "common/framework/Module.h"
#include "common/framework/Registrar.h"
#include "common/framework/TypeLibDispatch.h"
#include "elevator/LiftwellNames.h"
#include "elevator/LocalMachineWriter.h"

// The proxy/stub code generated from the interface definition (ProxyStub.c, dlldata.c).
extern "C" {
BOOL WINAPI PrxDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
HRESULT WINAPI PrxDllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
HRESULT WINAPI PrxDllCanUnloadNow();
HRESULT WINAPI PrxDllRegisterServer();
HRESULT WINAPI PrxDllUnregisterServer();
}

namespace {

const pl::ClassEntry kClasses[] = {
    {&CLSID_LocalMachineWriter, &pl::CreateComInstance<pl::LocalMachineWriter>},
};

// The application id: the system's default surrogate hosts the library when it runs elevated. The
// shared AppID key stays; the entry for our id goes.
std::vector<pl::RegistryKey> AppIdTable() {
    using pl::KeyRemoval;
    using pl::RegistryValue;
    return {
        {L"AppID", KeyRemoval::Keep, {}},
        {L"AppID\\%APPID%", KeyRemoval::Remove,
         {RegistryValue::Default(L"Liftwell"), RegistryValue::Text(L"DllSurrogate", L"")}},
    };
}

// The class with its program ids. Elevation\Enabled and LocalizedString are what the elevation
// moniker requires before it starts the class elevated.
std::vector<pl::RegistryKey> ClassTable() {
    using pl::KeyRemoval;
    using pl::RegistryValue;
    const wchar_t* const className = L"LocalMachineWriter Class";
    return {
        {PL_LIFTWELL_PROGID, KeyRemoval::Remove, {RegistryValue::Default(className)}},
        {PL_LIFTWELL_PROGID L"\\CLSID", KeyRemoval::Remove, {RegistryValue::Default(L"%CLSID%")}},
        {PL_LIFTWELL_VERSIONLESS_PROGID, KeyRemoval::Remove, {RegistryValue::Default(className)}},
        {PL_LIFTWELL_VERSIONLESS_PROGID L"\\CLSID", KeyRemoval::Remove, {RegistryValue::Default(L"%CLSID%")}},
        {PL_LIFTWELL_VERSIONLESS_PROGID L"\\CurVer", KeyRemoval::Remove, {RegistryValue::Default(PL_LIFTWELL_PROGID)}},
        {L"CLSID", KeyRemoval::Keep, {}},
        {L"CLSID\\%CLSID%", KeyRemoval::Remove,
         {RegistryValue::Default(className), RegistryValue::Text(L"AppID", L"%APPID%"),
          RegistryValue::Text(L"LocalizedString", L"@%MODULE%,-100")}},
        {L"CLSID\\%CLSID%\\ProgID", KeyRemoval::Remove, {RegistryValue::Default(PL_LIFTWELL_PROGID)}},
        {L"CLSID\\%CLSID%\\VersionIndependentProgID", KeyRemoval::Remove,
         {RegistryValue::Default(PL_LIFTWELL_VERSIONLESS_PROGID)}},
        {L"CLSID\\%CLSID%\\Programmable", KeyRemoval::Remove, {}},
        {L"CLSID\\%CLSID%\\InprocServer32", KeyRemoval::Remove,
         {RegistryValue::Default(L"%MODULE%"), RegistryValue::Text(L"ThreadingModel", L"Apartment")}},
        {L"CLSID\\%CLSID%\\TypeLib", KeyRemoval::Remove, {RegistryValue::Default(L"%LIBID%")}},
        {L"CLSID\\%CLSID%\\Elevation", KeyRemoval::Remove,
         {RegistryValue::Default(L""), RegistryValue::Dword(L"Enabled", 1)}},
    };
}

pl::Registrar MakeRegistrar() {
    pl::Registrar registrar;
    registrar.SetReplacement(L"MODULE", pl::ThisModulePath());
    registrar.SetReplacement(L"APPID", PL_LIFTWELL_APPID);
    registrar.SetReplacement(L"CLSID", pl::GuidToString(CLSID_LocalMachineWriter));
    registrar.SetReplacement(L"LIBID", pl::GuidToString(LIBID_LiftwellLib));
    return registrar;
}

// Registration runs under the system's locale, whatever the thread's own is, and restores it after.
class SystemLocaleScope {
public:
    SystemLocaleScope() : previous_(GetThreadLocale()) { SetThreadLocale(GetSystemDefaultLCID()); }
    ~SystemLocaleScope() { SetThreadLocale(previous_); }
    SystemLocaleScope(const SystemLocaleScope&) = delete;
    SystemLocaleScope& operator=(const SystemLocaleScope&) = delete;

private:
    LCID previous_;
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    // Only the module handle is recorded (by the proxy/stub code, which needs it to register itself).
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return PrxDllMain(instance, reason, reserved);
}

STDAPI DllCanUnloadNow() {
    if (PrxDllCanUnloadNow() != S_OK) return S_FALSE;
    return pl::ComModule::CanUnloadNow();
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return pl::GuardCom(L"DllGetClassObject", [&]() -> HRESULT {
        const HRESULT proxy = PrxDllGetClassObject(clsid, iid, out);
        if (proxy != CLASS_E_CLASSNOTAVAILABLE) return proxy;
        return pl::GetClassObjectFromTable(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, iid, out);
    });
}

STDAPI DllRegisterServer() {
    return pl::GuardCom(L"DllRegisterServer", [] {
        const SystemLocaleScope locale;
        const pl::Registrar registrar = MakeRegistrar();
        HRESULT hr = registrar.Register(HKEY_CLASSES_ROOT, AppIdTable());
        if (SUCCEEDED(hr)) hr = registrar.Register(HKEY_CLASSES_ROOT, ClassTable());
        if (SUCCEEDED(hr)) hr = pl::RegisterModuleTypeLib();
        // Last, so that the interface is marshalled by our own proxy/stub rather than by the type
        // library's.
        if (SUCCEEDED(hr)) hr = PrxDllRegisterServer();
        return hr;
    });
}

STDAPI DllUnregisterServer() {
    return pl::GuardCom(L"DllUnregisterServer", [] {
        const SystemLocaleScope locale;
        const pl::Registrar registrar = MakeRegistrar();
        // Every step is tried; the first failure is the answer.
        const HRESULT steps[] = {
            registrar.Unregister(HKEY_CLASSES_ROOT, ClassTable()),
            pl::UnregisterModuleTypeLib(),
            registrar.Unregister(HKEY_CLASSES_ROOT, AppIdTable()),
            PrxDllUnregisterServer(),
        };
        for (HRESULT hr : steps) {
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    });
}
