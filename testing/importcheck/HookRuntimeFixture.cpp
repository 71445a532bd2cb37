// A library built as a hook must not be: linked with the posix thread runtime (the C++ library brings it
// even without std::thread) and importing SHELL32, so the import check's hook rules can be seen to fail.
#include <windows.h>
#include <shlobj.h>

#include <string>

extern "C" __declspec(dllexport) int AppDataFolderLength() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return -1;
    return static_cast<int>(std::wstring(folder).size());
}
