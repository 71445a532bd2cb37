#include "tray/ComponentObjects.h"

#include <ole2.h>

#include <string>

#include "common/services/Log.h"
#include "tray/ProgramModule.h"

namespace pl {

namespace {

typedef HRESULT(STDAPICALLTYPE* GetClassObjectFn)(REFCLSID clsid, REFIID iid, void** out);

const wchar_t kCaptureModule[] = L"PickTextX";

std::wstring GuidText(REFCLSID clsid) {
    wchar_t text[64] = {};
    StringFromGUID2(clsid, text, 64);
    return text;
}

}  // namespace

ComPtr<IUnknown> CreateComObjectFromModule(REFCLSID clsid, const wchar_t* moduleName, HMODULE* module) {
    if (!moduleName || !moduleName[0]) return nullptr;
    const std::wstring path = ProgramFolder() + moduleName;
    const HMODULE loaded = LoadLibraryW(path.c_str());
    if (module) *module = loaded;
    if (!loaded) {
        LogMessage(LogError, LogTray, L"Failed to load module '%s' with last error %d", path.c_str(),
                   static_cast<int>(GetLastError()));
        return nullptr;
    }
    const GetClassObjectFn getClassObject = reinterpret_cast<GetClassObjectFn>(
        reinterpret_cast<void*>(GetProcAddress(loaded, "DllGetClassObject")));
    if (!getClassObject) return nullptr;
    ComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, factory.OutVoid());
    ComPtr<IUnknown> object;
    if (SUCCEEDED(hr)) hr = factory->CreateInstance(nullptr, IID_IUnknown, object.OutVoid());
    if (FAILED(hr)) {
        LogMessage(LogError, LogTray, L"Failed create class from module '%s' (hr=%#x)", path.c_str(), hr);
        return nullptr;
    }
    return object;
}

ComPtr<IUnknown> CreateComObject(REFCLSID clsid, const wchar_t* moduleName, HMODULE* module) {
    ComPtr<IUnknown> object = CreateComObjectFromModule(clsid, moduleName, module);
    if (object) return object;
    ComPtr<IUnknown> created;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, created.OutVoid());
    if (SUCCEEDED(hr)) hr = OleRun(created.Get());
    if (SUCCEEDED(hr)) hr = created->QueryInterface(IID_IUnknown, object.OutVoid());
    if (SUCCEEDED(hr)) return object;
    if (moduleName && moduleName[0]) {
        LogMessage(LogError, LogTray, L"CreateInstance for module '%s' and class '%s' has failed (hr=%#x)", moduleName,
                   GuidText(clsid).c_str(), hr);
    } else {
        LogMessage(LogError, LogTray, L"CreateInstance for class '%s' has failed (hr=%#x)", GuidText(clsid).c_str(),
                   hr);
    }
    return nullptr;
}

bool CaptureComponent::Load() {
    if (capture_) return true;
    HMODULE module = nullptr;
    const ComPtr<IUnknown> object = CreateComObject(CLSID_PickTextCapture, kCaptureModule, &module);
    if (module && !module_) {
        module_ = module;
    } else if (module) {
        FreeLibrary(module);  // loaded before: one reference is enough
    }
    if (object) object.As(capture_);
    return static_cast<bool>(capture_);
}

bool CaptureComponent::Unload() {
    if (capture_) {
        capture_->Stop();
        capture_.Reset();
    }
    if (module_) {
        FreeLibrary(module_);
        module_ = nullptr;
    }
    return true;
}

}  // namespace pl
