#include "testing/support/ComServerFixture.h"

#include "testing/support/Narrow.h"
#include "testing/support/Peer.h"

namespace pltest {

namespace {

template <class T>
T Export(HMODULE module, const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

ComServerTest::ComServerTest(const std::wstring& file) : path_(SiblingPath(file)) {}

void ComServerTest::SetUp() {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    comStarted_ = true;
    module_ = LoadLibraryW(path_.c_str());
    ASSERT_NE(nullptr, module_) << Narrow(path_) << ": error " << GetLastError();
    exports_.registerServer = Export<ComServerExports::Entry>(module_, "DllRegisterServer");
    exports_.unregisterServer = Export<ComServerExports::Entry>(module_, "DllUnregisterServer");
    exports_.canUnloadNow = Export<ComServerExports::Entry>(module_, "DllCanUnloadNow");
    exports_.getClassObject = Export<ComServerExports::GetClassObjectEntry>(module_, "DllGetClassObject");
    ASSERT_TRUE(exports_.registerServer && exports_.unregisterServer && exports_.canUnloadNow &&
                exports_.getClassObject)
        << Narrow(path_) << " lacks one of the four COM server exports";
    ASSERT_EQ(S_OK, exports_.registerServer());
}

bool ComServerTest::UnregisterAndUnload() {
    if (exports_.unregisterServer) exports_.unregisterServer();
    exports_ = ComServerExports();
    const bool freed = module_ && FreeLibrary(module_);
    module_ = nullptr;
    return freed;
}

void ComServerTest::TearDown() {
    if (exports_.unregisterServer) exports_.unregisterServer();
    if (comStarted_) {
        CoFreeUnusedLibraries();
        CoUninitialize();
    }
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    exports_ = ComServerExports();
    comStarted_ = false;
}

bool ClassesKeyExists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::wstring ClassesText(const std::wstring& path, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return L"<no key>";
    wchar_t buffer[MAX_PATH * 2] = {};
    DWORD bytes = sizeof buffer - sizeof(wchar_t), type = 0;
    const LONG error = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS) return L"<no value>";
    return type == REG_SZ ? std::wstring(buffer) : L"<not a string>";
}

}  // namespace pltest
