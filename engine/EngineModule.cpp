// The engine's in-process COM server: the class objects, the registration and the module's life.
//
// DllMain does nothing but keep thread notifications away. Nothing needs to run when the library goes:
// every window of the library belongs to an object (the engine window to its Enrichment, an editor
// window to its editor) and is destroyed with it, messages still queued for a destroyed window are never
// dispatched to it, and DllCanUnloadNow answers S_OK only once no object and no server lock is left.
#include <windows.h>
#include <ole2.h>

#include "PLEngine.h"
#include "common/framework/ClassFactory.h"
#include "common/framework/Guard.h"
#include "common/framework/Module.h"
#include "engine/EngineRegistration.h"
#include "engine/Enrichment.h"
#include "engine/editor/MainHtmlWindow.h"
#include "engine/toolwindows/GenericHtmlWindow.h"
#include "engine/toolwindows/HtmlToolWindows.h"

namespace pl {
namespace {

const ClassEntry kClasses[] = {
    {&CLSID_Enrichment, &CreateComInstance<CEnrichment>},
    {&CLSID_GenericHtmlWindow, &CreateGenericHtmlWindow},
};

HRESULT GetEngineClassObject(REFCLSID clsid, REFIID iid, void** out) {
    return GuardCom(L"DllGetClassObject", [&] {
        // Engines made by this library open the real editor and tool windows; tests of the engine library
        // plug in recording ones instead.
        UseMainHtmlWindowEditors();
        UseHtmlToolWindows();
        return GetClassObjectFromTable(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, iid, out);
    });
}

}  // namespace
}  // namespace pl

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

STDAPI DllCanUnloadNow() { return pl::ComModule::CanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) { return pl::GetEngineClassObject(clsid, iid, out); }

STDAPI DllRegisterServer() { return pl::RegisterInprocServer(pl::EngineServer()); }

STDAPI DllUnregisterServer() { return pl::UnregisterInprocServer(pl::EngineServer()); }
