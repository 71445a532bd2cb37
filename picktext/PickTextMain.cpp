// The word-capture component: an in-process COM library that the resident program (PickTextX.dll) and
// its 64-bit companion (PickTextX_x64.dll) load from the program folder by name and DllGetClassObject,
// without registration. DllMain only records nothing; every object counts in DllCanUnloadNow.
#include <windows.h>

#include "common/framework/ClassFactory.h"
#include "common/framework/ComObject.h"
#include "common/framework/Module.h"
#include "common/resident/CaptureComponent.h"
#include "picktext/PickTextComponent.h"

namespace pl {
namespace {

const ClassEntry kClasses[] = {
    {&CLSID_PickTextCapture, &CreateComInstance<PickTextCapture>},
    {&CLSID_PickTextRequest, &CreateComInstance<PickTextRequest>},
    {&CLSID_PickTextResult, &CreateComInstance<PickTextResult>},
};

}  // namespace
}  // namespace pl

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

STDAPI DllCanUnloadNow() { return pl::ComModule::CanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    return pl::GetClassObjectFromTable(pl::kClasses, sizeof pl::kClasses / sizeof pl::kClasses[0], clsid, iid, out);
}
