#include "common/floatbutton/tests/FloatButtonTestPage.h"

#include <windows.h>

namespace pltest {

std::wstring WriteFloatButtonTestPage(const std::wstring& prefix) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"floatingButton").c_str(), nullptr);
    const std::string page = "<html><head></head><body><img src=\"button.png\"></body></html>";
    HANDLE file = CreateFileW((folder + L"floatingButton\\index.html").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, page.data(), static_cast<DWORD>(page.size()), &written, nullptr);
    CloseHandle(file);
    return folder;
}

}  // namespace pltest
