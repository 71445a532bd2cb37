// The elevated registry service's entry points: an in-process server of LocalMachineWriter that also
// carries the proxy/stub code of its interface, so that a client outside the elevated surrogate
// process reaches the object through this same library.
#include <windows.h>
#include <ole2.h>

#include "Liftwell.h"
#include "common/framework/ClassFactory.h"
#include "common/framework/Guard.h"
#include "common/framework/InprocServer.h"
#include "common/framework/Module.h"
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

namespace pl {
namespace {

const ClassEntry kClasses[] = {
    {&CLSID_LocalMachineWriter, &CreateComInstance<LocalMachineWriter>},
};

// The system's default surrogate hosts the library when it runs elevated. Elevation\Enabled and
// LocalizedString are what the elevation moniker requires before it starts the class elevated. The
// proxy/stub code registers itself last, so that the interface is marshalled by it rather than by the
// type library.
InprocServer ElevatorServer() {
    const wchar_t* const className = L"LocalMachineWriter Class";
    InprocServer server;
    server.appId = PL_LIFTWELL_APPID;
    server.appIdValues = {RegistryValue::Default(L"Liftwell"), RegistryValue::Text(L"DllSurrogate", L"")};
    server.libId = &LIBID_LiftwellLib;
    server.classes = {
        {&CLSID_LocalMachineWriter,
         PL_LIFTWELL_PROGID,
         PL_LIFTWELL_VERSIONLESS_PROGID,
         className,
         KeyRemoval::Remove,
         {RegistryValue::Default(className), RegistryValue::Text(L"AppID", L"%APPID%"),
          RegistryValue::Text(L"LocalizedString", L"@%MODULE%,-100")},
         {{L"CLSID\\%CLSID%\\Elevation",
           KeyRemoval::Remove,
           {RegistryValue::Default(L""), RegistryValue::Dword(L"Enabled", 1)}}}},
    };
    server.registerLast = &PrxDllRegisterServer;
    server.unregisterLast = &PrxDllUnregisterServer;
    return server;
}

HRESULT GetElevatorClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return GuardCom(L"DllGetClassObject", [&]() -> HRESULT {
        const HRESULT proxy = PrxDllGetClassObject(clsid, iid, out);
        if (proxy != CLASS_E_CLASSNOTAVAILABLE) return proxy;
        return GetClassObjectFromTable(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, iid, out);
    });
}

}  // namespace
}  // namespace pl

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
    return pl::GetElevatorClassObject(clsid, iid, out);
}

STDAPI DllRegisterServer() { return pl::RegisterInprocServer(pl::ElevatorServer()); }

STDAPI DllUnregisterServer() { return pl::UnregisterInprocServer(pl::ElevatorServer()); }
