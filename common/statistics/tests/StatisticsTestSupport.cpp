#include "common/statistics/tests/StatisticsTestSupport.h"


#include "common/services/Log.h"

namespace {

using pl::LogStatistics;

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path + L"\\");
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder() {
    static LONG counter = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    wchar_t name[64];
    wsprintfW(name, L"pl-stat-%lu-%ld\\", GetCurrentProcessId(), InterlockedIncrement(&counter));
    path_ = std::wstring(temp) + name;
    RemoveTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

bool FakeUploader::PostForm(const std::wstring& url, const std::string& body, int timeoutMs, DoneCallback done) {
    ++state_->posts;
    state_->url = url;
    state_->body = body;
    state_->timeoutMs = timeoutMs;
    state_->done = state_->accept ? std::move(done) : nullptr;
    return state_->accept;
}

bool CountingUploader::PostForm(const std::wstring& url, const std::string& body, int timeoutMs, DoneCallback done) {
    std::shared_ptr<int> completions = completions_;
    return inner_->PostForm(url, body, timeoutMs, [completions, done](int result, const std::wstring& response) {
        done(result, response);
        ++*completions;
    });
}

HKEY ScopedRegistryValue::Save() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root_, keyPath_.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return nullptr;
    }
    DWORD size = 0;
    if (RegQueryValueExW(key, name_.c_str(), nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
        data_.resize(size);
        existed_ = RegQueryValueExW(key, name_.c_str(), nullptr, &type_, data_.empty() ? nullptr : &data_[0], &size) ==
                   ERROR_SUCCESS;
    }
    return key;
}

ScopedRegistryValue::ScopedRegistryValue(HKEY root, const wchar_t* keyPath, const wchar_t* name, DWORD value)
    : root_(root), keyPath_(keyPath), name_(name) {
    if (HKEY key = Save()) {
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }
}

ScopedRegistryValue::ScopedRegistryValue(HKEY root, const wchar_t* keyPath, const wchar_t* name,
                                         const std::wstring& value)
    : root_(root), keyPath_(keyPath), name_(name) {
    if (HKEY key = Save()) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

ScopedRegistryValue::ScopedRegistryValue(HKEY root, const wchar_t* keyPath, const wchar_t* name)
    : root_(root), keyPath_(keyPath), name_(name) {
    if (HKEY key = Save()) {
        RegDeleteValueW(key, name);
        RegCloseKey(key);
    }
}

ScopedRegistryValue::~ScopedRegistryValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, keyPath_.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    if (existed_) {
        RegSetValueExW(key, name_.c_str(), 0, type_, data_.empty() ? nullptr : &data_[0], static_cast<DWORD>(data_.size()));
    } else {
        RegDeleteValueW(key, name_.c_str());
    }
    RegCloseKey(key);
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        if (condition()) return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed < 50 ? timeoutMs - elapsed : 50, QS_ALLINPUT);
    }
}

std::vector<std::wstring> LoggedMessages(const LogObserver& log) {
    std::vector<std::wstring> messages;
    for (const ObservedLogRecord& record : log.Records()) messages.push_back(record.message);
    return messages;
}

bool LoggedStatistics(const LogObserver& log, int severity, const std::wstring& message) {
    for (const ObservedLogRecord& record : log.Records()) {
        if (record.message == message && record.severity == severity && record.category == LogStatistics) return true;
    }
    return false;
}

std::string ReadWholeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

int RunAndPump(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs) {
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return -1;
    }
    CloseHandle(process.hThread);
    const DWORD start = GetTickCount();
    int exitCode = -1;
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) {
            TerminateProcess(process.hProcess, 99);
            break;
        }
        const DWORD wait = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            exitCode = static_cast<int>(code);
            break;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    CloseHandle(process.hProcess);
    return exitCode;
}

LRESULT SendStatisticPacket(HWND window, const std::string& bytes, ULONG_PTR kind) {
    COPYDATASTRUCT packet;
    packet.dwData = kind;
    packet.cbData = static_cast<DWORD>(bytes.size());
    packet.lpData = const_cast<char*>(bytes.data());
    return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&packet));
}
