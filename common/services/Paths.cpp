#include "common/services/Paths.h"

#include <shellapi.h>
#include <shlobj.h>

#include "common/win/ScopedHandles.h"

namespace pl {

namespace {

const wchar_t kHtmlBesideModule[] = L".\\html\\english\\";
const wchar_t kHtmlBesideSibling[] = L"..\\PLTarvel\\html\\english\\";
const wchar_t kHtmlCopyBelowLow[] = L"\\Penlark\\html\\english\\";
// SHFileOperation takes its paths in buffers of this size, each ending with two NUL characters.
const size_t kShellPathBufferUnits = MAX_PATH;

// FOLDERID_LocalAppDataLow
const GUID kLocalAppDataLowFolderId = {0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};

// The hook libraries carry this file too (the html folder of their page), and a hook library must not
// import shell32: its start-up work would run in every program the library is mapped into. So the two
// shell calls are looked up when first needed; shell32 then stays loaded.
FARPROC ShellFunction(const char* name) {
    static HMODULE shell = nullptr;
    if (!shell) shell = LoadLibraryW(L"shell32.dll");
    return shell ? GetProcAddress(shell, name) : nullptr;
}

int RunShellFileOperation(SHFILEOPSTRUCTW* operation) {
    typedef int(WINAPI * FileOperationFn)(SHFILEOPSTRUCTW*);
    const auto fileOperation =
        reinterpret_cast<FileOperationFn>(reinterpret_cast<void*>(ShellFunction("SHFileOperationW")));
    return fileOperation ? fileOperation(operation) : ERROR_CALL_NOT_IMPLEMENTED;
}

ShellFileOperation volatile g_shellFileOperation = nullptr;

int ShellFileOperationNow(SHFILEOPSTRUCTW* operation) {
    const ShellFileOperation run = g_shellFileOperation;
    return run ? run(operation) : RunShellFileOperation(operation);
}

// This runs inside the browser: the shell must neither ask the user anything nor show its errors (a
// copy that fails leaves the pages missing, which the windows survive).
const FILEOP_FLAGS kQuietShellFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ReadFolderWriteTime(const std::wstring& folder, FILETIME& written) {
    const ScopedFile handle(CreateFileW(folder.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle && GetFileTime(handle.Get(), nullptr, nullptr, &written) != FALSE;
}

// A path in a shell-operation buffer: the text, then two NUL characters. False when it does not fit.
bool FillShellPath(wchar_t (&buffer)[kShellPathBufferUnits], const std::wstring& path) {
    if (path.size() + 2 > kShellPathBufferUnits) return false;
    ZeroMemory(buffer, sizeof(buffer));
    path.copy(buffer, path.size());
    return true;
}

// Creates the folder and every missing folder above it.
void CreateFolderPath(const std::wstring& folder) {
    for (size_t slash = folder.find(L'\\', 3); slash != std::wstring::npos; slash = folder.find(L'\\', slash + 1)) {
        CreateDirectoryW(folder.substr(0, slash).c_str(), nullptr);
    }
    CreateDirectoryW(folder.c_str(), nullptr);
}

// Replaces the copy with the source's content. Paths that do not fit the shell's buffers skip it.
void RefreshFolderCopy(const std::wstring& copy, const std::wstring& source) {
    wchar_t copyWithoutSlash[kShellPathBufferUnits];
    wchar_t sourceContent[kShellPathBufferUnits];
    wchar_t copyFolder[kShellPathBufferUnits];
    if (!FillShellPath(copyWithoutSlash, copy.substr(0, copy.size() - 1)) ||
        !FillShellPath(sourceContent, source + L"*") || !FillShellPath(copyFolder, copy)) {
        return;
    }
    if (IsDirectory(copy)) {
        SHFILEOPSTRUCTW remove = {};
        remove.wFunc = FO_DELETE;
        remove.pFrom = copyWithoutSlash;
        remove.fFlags = kQuietShellFlags;
        ShellFileOperationNow(&remove);
    }
    // With the copy folder in place the shell copies into it whatever the source holds; a missing one
    // it may take for the name of a single file to copy.
    CreateFolderPath(copy.substr(0, copy.size() - 1));
    SHFILEOPSTRUCTW copyOp = {};
    copyOp.wFunc = FO_COPY;
    copyOp.pFrom = sourceContent;
    copyOp.pTo = copyFolder;
    copyOp.fFlags = kQuietShellFlags | FOF_NOCONFIRMMKDIR;
    ShellFileOperationNow(&copyOp);
}

}  // namespace

ShellFileOperation SetShellFileOperationForTesting(ShellFileOperation operation) {
    void* previous = InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_shellFileOperation),
                                                reinterpret_cast<void*>(operation));
    return previous ? reinterpret_cast<ShellFileOperation>(previous) : &RunShellFileOperation;
}

std::wstring GetLocalAppDataLowFolder() {
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    if (shell == nullptr) return std::wstring();
    typedef HRESULT(WINAPI * KnownFolderPathFn)(REFGUID, DWORD, HANDLE, PWSTR*);
    const auto knownFolderPath = reinterpret_cast<KnownFolderPathFn>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")));
    if (knownFolderPath == nullptr) return std::wstring();
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(knownFolderPath(kLocalAppDataLowFolderId, 0, nullptr, &path)) && path != nullptr) folder = path;
    CoTaskMemFree(path);
    return folder;
}

bool IsFolderUpToDate(const std::wstring& copyFolder, const std::wstring& sourceFolder) {
    FILETIME copyTime, sourceTime;
    if (!ReadFolderWriteTime(copyFolder, copyTime) || !ReadFolderWriteTime(sourceFolder, sourceTime)) return true;
    return CompareFileTime(&sourceTime, &copyTime) <= 0;
}

HMODULE GetCurrentModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&GetCurrentModule), &module);
    return module;
}

std::wstring GetModuleFilePath(HMODULE module) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    // A cut path (length == MAX_PATH, not terminated on XP) is no path.
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return std::wstring(path, length);
}

std::wstring GetModuleFolder(HMODULE module) {
    const std::wstring path = GetModuleFilePath(module);
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring FindHtmlFolderBeside(const std::wstring& moduleFolder) {
    if (moduleFolder.empty()) return std::wstring();
    std::wstring candidate;
    if (IsDirectory(moduleFolder + kHtmlBesideModule)) {
        candidate = moduleFolder + kHtmlBesideModule;
    } else if (IsDirectory(moduleFolder + kHtmlBesideSibling)) {
        candidate = moduleFolder + kHtmlBesideSibling;
    } else {
        return std::wstring();
    }
    if (!IsIEProtectedMode()) return candidate;

    // A protected-mode process may read only below its low-integrity folders: it uses a copy there.
    const std::wstring low = GetLocalAppDataLowFolder();
    if (low.empty()) return std::wstring();
    const std::wstring copy = low + kHtmlCopyBelowLow;
    if (!IsDirectory(copy) || !IsFolderUpToDate(copy, candidate)) RefreshFolderCopy(copy, candidate);
    return copy;
}

std::wstring FindHtmlFolder(HMODULE module) { return FindHtmlFolderBeside(GetModuleFolder(module)); }

std::wstring GetUserDataFolder() {
    wchar_t appData[MAX_PATH];
    typedef HRESULT(WINAPI * FolderPathFn)(HWND, int, HANDLE, DWORD, LPWSTR);
    const auto folderPath = reinterpret_cast<FolderPathFn>(reinterpret_cast<void*>(ShellFunction("SHGetFolderPathW")));
    if (!folderPath || FAILED(folderPath(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) {
        return std::wstring();
    }
    const std::wstring folder = std::wstring(appData) + L"\\" + GetProductName() + L"\\";
    if (!IsDirectory(folder) && !CreateDirectoryW(folder.c_str(), nullptr) && !IsDirectory(folder)) {
        return std::wstring();
    }
    return folder;
}

}  // namespace pl
