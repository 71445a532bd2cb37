// The engine's in-process COM server: the class objects, the registration and the module's life.
#include <windows.h>
#include <ole2.h>

#include <vector>

#include "PLEngine.h"
#include "common/framework/ClassFactory.h"
#include "common/framework/Guard.h"
#include "common/framework/Module.h"
#include "common/framework/Registrar.h"
#include "common/framework/TypeLibDispatch.h"
#include "engine/editor/MainHtmlWindow.h"
#include "engine/EngineRegistration.h"
#include "engine/Enrichment.h"
#include "engine/toolwindows/GenericHtmlWindow.h"
#include "engine/toolwindows/HtmlToolWindows.h"

namespace {

const pl::ClassEntry kClasses[] = {
    {&CLSID_Enrichment, &pl::CreateComInstance<pl::CEnrichment>},
    {&CLSID_GenericHtmlWindow, &pl::CreateGenericHtmlWindow},
};

// Registration runs under the system's default locale, as the type library registration expects.
class SystemLocaleScope {
public:
    SystemLocaleScope() : previous_(GetThreadLocale()) { SetThreadLocale(LOCALE_SYSTEM_DEFAULT); }
    ~SystemLocaleScope() { SetThreadLocale(previous_); }

private:
    LCID previous_;
};

void PumpThreadMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // Messages still waiting for our windows are handled before the code behind them goes away.
        pl::GuardCall<int>(L"DllMain", 0, [] {
            PumpThreadMessages();
            return 0;
        });
    }
    return TRUE;
}

STDAPI DllCanUnloadNow() { return pl::ComModule::CanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    // Engines made by this library open the real editor and tool windows; tests of the engine library
    // plug in recording ones instead.
    pl::UseMainHtmlWindowEditors();
    pl::UseHtmlToolWindows();
    return pl::GetClassObjectFromTable(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, iid, out);
}

STDAPI DllRegisterServer() {
    return pl::GuardCom(L"DllRegisterServer", [] {
        SystemLocaleScope locale;
        const pl::Registrar registrar = pl::MakeEngineRegistrar();
        HRESULT hr = registrar.Register(HKEY_CLASSES_ROOT, pl::EngineAppIdTable());
        if (SUCCEEDED(hr)) hr = registrar.Register(HKEY_CLASSES_ROOT, pl::EnrichmentClassTable());
        if (SUCCEEDED(hr)) hr = registrar.Register(HKEY_CLASSES_ROOT, pl::GenericWindowClassTable());
        if (SUCCEEDED(hr)) hr = pl::RegisterModuleTypeLib();
        return hr;
    });
}

STDAPI DllUnregisterServer() {
    return pl::GuardCom(L"DllUnregisterServer", [] {
        SystemLocaleScope locale;
        const pl::Registrar registrar = pl::MakeEngineRegistrar();
        HRESULT hr = registrar.Unregister(HKEY_CLASSES_ROOT, pl::EnrichmentClassTable());
        const HRESULT generic = registrar.Unregister(HKEY_CLASSES_ROOT, pl::GenericWindowClassTable());
        const HRESULT typeLib = pl::UnregisterModuleTypeLib();
        const HRESULT appId = registrar.Unregister(HKEY_CLASSES_ROOT, pl::EngineAppIdTable());
        if (SUCCEEDED(hr)) hr = generic;
        if (SUCCEEDED(hr)) hr = typeLib;
        if (SUCCEEDED(hr)) hr = appId;
        return hr;
    });
}
