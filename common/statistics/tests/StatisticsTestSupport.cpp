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

LRESULT SendStatisticPacket(HWND window, const std::string& bytes, ULONG_PTR kind) {
    COPYDATASTRUCT packet;
    packet.dwData = kind;
    packet.cbData = static_cast<DWORD>(bytes.size());
    packet.lpData = const_cast<char*>(bytes.data());
    return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&packet));
}
