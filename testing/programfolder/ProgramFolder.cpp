#include "testing/programfolder/ProgramFolder.h"

#include <objbase.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <psapi.h>

#include <algorithm>

namespace pltest {

namespace {

typedef HRESULT(STDAPICALLTYPE* ServerEntry)();

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

bool DeleteTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteTree(path + L"\\");
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    return RemoveDirectoryW(folder.c_str()) != FALSE;
}

bool CopyTree(const std::wstring& from, const std::wstring& to) {
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((from + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name == L"tests") continue;  // the pages' own tests are not installed
            ok = CopyTree(from + name + L"\\", to + name + L"\\") && ok;
        } else {
            ok = CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE) && ok;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

}  // namespace

std::wstring Win64BinFolder() { return TestBinFolder() + L"..\\..\\win64\\bin\\"; }

std::wstring SourceHtmlFolder() {
    std::string path = PL_SOURCE_HTML_FOLDER;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // the Linux file system as Wine shows it
    std::wstring wide(path.begin(), path.end());
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    if (wide.empty() || wide.back() != L'\\') wide += L'\\';
    return wide;
}

TestProgramFolder::TestProgramFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    wchar_t unique[32];
    wsprintfW(unique, L"-%u-%u\\", GetCurrentProcessId(), GetTickCount());
    path_ = std::wstring(temp) + L"pl-" + name + unique;
    CreateDirectoryW(path_.c_str(), nullptr);
}

TestProgramFolder::~TestProgramFolder() {
    // COM keeps a server library it loaded until asked to let unused ones go.
    CoFreeUnusedLibrariesEx(0, 0);
    for (HMODULE module : registered_) {
        if (const ServerEntry unregister = reinterpret_cast<ServerEntry>(
                reinterpret_cast<void*>(GetProcAddress(module, "DllUnregisterServer")))) {
            unregister();
        }
        FreeLibrary(module);
    }
    // A program of the folder that just ended may hold its files a moment longer.
    for (int attempt = 0; attempt < 50 && !DeleteTree(path_); ++attempt) Sleep(100);
}

bool TestProgramFolder::Add(const std::wstring& from, const std::wstring& asName) {
    const std::wstring source = from.find(L'\\') == std::wstring::npos ? TestBinFolder() + from : from;
    const std::wstring name = asName.empty() ? source.substr(source.find_last_of(L'\\') + 1) : asName;
    return CopyFileW(source.c_str(), (path_ + name).c_str(), FALSE) != FALSE;
}

bool TestProgramFolder::AddHtml() {
    CreateDirectoryW((path_ + L"html").c_str(), nullptr);
    return CopyTree(SourceHtmlFolder(), path_ + L"html\\english\\");
}

bool TestProgramFolder::WriteSettings(const std::wstring& server, int port) {
    const std::wstring file = path_ + L"settings.ini";
    wchar_t portText[16];
    wsprintfW(portText, L"%d", port);
    // The maker's web server (the report address's) on the same server: no request of a program run
    // from a test folder leaves the machine.
    const std::wstring report = server + L":" + portText + L"/client_v2/client/acceptedcorrections.php";
    return WritePrivateProfileStringW(L"main", L"Server", server.c_str(), file.c_str()) &&
           WritePrivateProfileStringW(L"main", L"Port", portText, file.c_str()) &&
           WritePrivateProfileStringW(L"main", L"UserSelectionsReportUrl", report.c_str(), file.c_str());
}

bool TestProgramFolder::Remove(const std::wstring& name) { return DeleteFileW((path_ + name).c_str()) != FALSE; }

HRESULT TestProgramFolder::RegisterServer(const std::wstring& name) {
    const HMODULE module = LoadLibraryW((path_ + name).c_str());
    if (!module) return HRESULT_FROM_WIN32(GetLastError());
    const ServerEntry registerServer = reinterpret_cast<ServerEntry>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    const HRESULT hr = registerServer ? registerServer() : E_NOINTERFACE;
    registered_.push_back(module);
    return hr;
}

bool ChildProcess::Start(const std::wstring& program, const std::wstring& arguments, SECURITY_ATTRIBUTES* attributes) {
    PeerOptions options;
    options.folder = FolderOf(program);
    options.attributes = attributes;
    return peer_.Start(program, arguments, options);
}

bool ChildProcess::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
    // A program that ends sends to the windows of the desktop: this thread keeps answering. The exit
    // code is read from the handle, since a crash's code does not fit the runner's int answer.
    if (!peer_.Handle() || !PumpUntilSignalled(peer_.Handle(), timeoutMs)) return false;
    if (exitCode) *exitCode = peer_.ExitCode();
    return true;
}

void ChildProcess::Terminate() {
    if (Running()) TerminateProcess(peer_.Handle(), 99);
}

std::vector<DWORD> ProcessesInFolder(const std::wstring& folder) {
    // The image path of 64-bit processes too (which a 32-bit caller cannot walk the modules of).
    typedef BOOL(WINAPI * QueryImageNameFn)(HANDLE, DWORD, LPWSTR, PDWORD);
    const QueryImageNameFn queryImageName = reinterpret_cast<QueryImageNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW")));
    std::vector<DWORD> found;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        const HANDLE process = OpenProcess(0x1000 /* PROCESS_QUERY_LIMITED_INFORMATION */, FALSE, entry.th32ProcessID);
        if (!process) continue;
        wchar_t path[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        const bool named = queryImageName ? queryImageName(process, 0, path, &size) != FALSE
                                          : GetModuleFileNameExW(process, nullptr, path, MAX_PATH) != 0;
        if (named && lstrlenW(path) >= static_cast<int>(folder.size()) &&
            CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, path, static_cast<int>(folder.size()), folder.c_str(),
                           static_cast<int>(folder.size())) == CSTR_EQUAL) {
            found.push_back(entry.th32ProcessID);
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}

namespace {

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM context) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId) return TRUE;
    wchar_t text[256] = {};
    if (search->className) {
        GetClassNameW(window, text, 256);
        if (lstrcmpiW(text, search->className) != 0) return TRUE;
    }
    if (search->title) {
        GetWindowTextW(window, text, 256);
        if (lstrcmpW(text, search->title) != 0) return TRUE;
    }
    search->found = window;
    return FALSE;
}

}  // namespace

HWND WaitForProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* title, DWORD timeoutMs) {
    WindowSearch search = {processId, className, title, nullptr};
    PumpUntil(
        [&search] {
            search.found = nullptr;
            EnumWindows(&FindProcessWindow, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeoutMs);
    return search.found;
}

}  // namespace pltest
