#include "common/services/tests/TestSupport.h"

#include <shellapi.h>

using pl::SetProtectedModeProbe;

namespace testsupport {

std::wstring UniqueName(const std::wstring& prefix) {
    static LONG counter = 0;
    return prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(InterlockedIncrement(&counter)) + L"-" + std::to_wstring(GetTickCount());
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return condition();
        Sleep(10);
    }
}

ScratchFolder::ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + UniqueName(L"pltest") + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

bool WriteTextFile(const std::wstring& path, const std::string& content) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                    written == content.size();
    CloseHandle(file);
    return ok;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RemoveTree(const std::wstring& path) {
    std::wstring folder = path;
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    if (folder.empty()) return;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

namespace {

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* title;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId) return TRUE;
    wchar_t text[256];
    if (search->className && (!GetClassNameW(window, text, 256) || lstrcmpW(text, search->className) != 0)) return TRUE;
    if (search->title && (GetWindowTextW(window, text, 256), lstrcmpW(text, search->title) != 0)) return TRUE;
    search->found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> FindProcessWindows(DWORD processId, const wchar_t* className, const wchar_t* title) {
    WindowSearch search = {processId, className, title, {}};
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace testsupport

namespace testsupport {

namespace {
bool AnswerProtected() { return true; }
bool AnswerNotProtected() { return false; }
}  // namespace

ScopedProtectedMode::ScopedProtectedMode(bool on)
    : previous_(SetProtectedModeProbe(on ? &AnswerProtected : &AnswerNotProtected)) {}

ScopedProtectedMode::~ScopedProtectedMode() { SetProtectedModeProbe(previous_); }

RegistryKeySnapshot::RegistryKeySnapshot(HKEY root, const std::wstring& path) : root_(root), path_(path) {
    HKEY key = nullptr;
    existed_ = RegOpenKeyExW(root_, path_.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (existed_) {
        RegCloseKey(key);
        saved_ = ReadAll();
    } else {
        RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegCloseKey(key);
    }
}

RegistryKeySnapshot::~RegistryKeySnapshot() {
    if (!existed_) {
        RegDeleteKeyW(root_, path_.c_str());  // fails, harmlessly, when a sub-key was left below it
        return;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegCloseKey(key);
    }
    ClearValues();
    for (const auto& v : saved_) Put(v.name, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
}

std::vector<RegistryKeySnapshot::Value> RegistryKeySnapshot::ReadAll() const {
    std::vector<Value> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameUnits = 16384;
        DWORD type = 0;
        DWORD size = 0;
        if (RegEnumValueW(key, index, name, &nameUnits, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        Value v;
        v.name.assign(name, nameUnits);
        v.type = type;
        v.data.resize(size);
        DWORD got = size;
        RegQueryValueExW(key, v.name.c_str(), nullptr, &type, v.data.empty() ? nullptr : v.data.data(), &got);
        v.data.resize(got);
        values.push_back(v);
    }
    RegCloseKey(key);
    return values;
}

void RegistryKeySnapshot::ClearValues() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, path_.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    for (const auto& v : ReadAll()) RegDeleteValueW(key, v.name.c_str());
    RegCloseKey(key);
}

bool RegistryKeySnapshot::Put(const std::wstring& name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, path_.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
    const bool ok = RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool RegistryKeySnapshot::PutDword(const std::wstring& name, DWORD value) {
    return Put(name, REG_DWORD, &value, sizeof(value));
}

bool RegistryKeySnapshot::PutString(const std::wstring& name, const std::wstring& text) {
    return Put(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

bool RegistryKeySnapshot::Get(const std::wstring& name, DWORD& type, std::vector<BYTE>& data) const {
    for (const auto& v : ReadAll()) {
        if (v.name == name) {
            type = v.type;
            data = v.data;
            return true;
        }
    }
    return false;
}

bool RegistryKeySnapshot::Has(const std::wstring& name) const {
    DWORD type = 0;
    std::vector<BYTE> data;
    return Get(name, type, data);
}

void DeleteKeyTree(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        std::vector<std::wstring> children;
        wchar_t name[256];
        for (DWORD index = 0;; ++index) {
            DWORD units = 256;
            if (RegEnumKeyExW(key, index, name, &units, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            children.emplace_back(name, units);
        }
        RegCloseKey(key);
        for (const auto& child : children) DeleteKeyTree(root, path + L"\\" + child);
    }
    RegDeleteKeyW(root, path.c_str());
}

}  // namespace testsupport
