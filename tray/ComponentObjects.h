#pragma once
// COM objects of the resident program: from a component library in the program folder (through its
// DllGetClassObject, without registration), else from the registry; and the word-capture component's
// capture object, which the manager keeps while the dictionary shortcut may need it.

#include <windows.h>
#include <unknwn.h>

#include "common/framework/ComPtr.h"
#include "common/resident/CaptureComponent.h"

namespace pl {

// From the program folder's library moduleName (the system adds ".dll") through its DllGetClassObject;
// the library's handle goes to *module (when given) as soon as it is loaded. Nothing for an empty name,
// a library that cannot be loaded (logged), has no such export (not logged), or whose class object
// fails (logged).
ComPtr<IUnknown> CreateComObjectFromModule(REFCLSID clsid, const wchar_t* moduleName, HMODULE* module);
// CreateComObjectFromModule, and when that gives nothing CoCreateInstance (CLSCTX_ALL), OleRun and
// IUnknown; that failure is logged with the module and class names.
ComPtr<IUnknown> CreateComObject(REFCLSID clsid, const wchar_t* moduleName, HMODULE* module);

class CaptureComponent {
public:
    CaptureComponent() = default;
    ~CaptureComponent() { Unload(); }
    CaptureComponent(const CaptureComponent&) = delete;
    CaptureComponent& operator=(const CaptureComponent&) = delete;

    // The capture object of "PickTextX"; true when there is one afterwards.
    bool Load();
    // Stop on the capture object, its release, then the library goes. Always true.
    bool Unload();
    bool Loaded() const { return static_cast<bool>(capture_); }
    IPickTextCapture* Get() const { return capture_.Get(); }

private:
    ComPtr<IPickTextCapture> capture_;
    HMODULE module_ = nullptr;
};

}  // namespace pl
