#include <winsock2.h>

#include "common/http/tests/HttpClientTestSupport.h"

using pl::HttpRequestResult;

namespace httptest {

const wchar_t kInternetSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

bool ReadDword(const wchar_t* keyPath, const wchar_t* name, DWORD& value) {
    DWORD size = sizeof(value);
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    const bool ok = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_DWORD;
    RegCloseKey(key);
    return ok;
}

bool ReadString(const wchar_t* keyPath, const wchar_t* name, std::wstring& value) {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    const bool ok = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_SZ;
    RegCloseKey(key);
    if (ok) value = buffer;
    return ok;
}

void CallbackRecorder::Done(void* context, HttpRequestResult result) {
    CallbackRecorder* recorder = static_cast<CallbackRecorder*>(context);
    ++recorder->doneCalls;
    recorder->result = result;
    recorder->doneThread = GetCurrentThreadId();
}

void CallbackRecorder::Progress(void* context, DWORD bytesSoFar, DWORD total) {
    CallbackRecorder* recorder = static_cast<CallbackRecorder*>(context);
    recorder->progress.emplace_back(bytesSoFar, total);
    recorder->progressThread = GetCurrentThreadId();
}

namespace {

DWORD WINAPI RunWork(void* parameter) {
    std::function<void()>* work = static_cast<std::function<void()>*>(parameter);
    (*work)();
    delete work;
    return 0;
}

}  // namespace

bool RunOnOwnThreadWithin(std::function<void()> work, DWORD timeoutMs) {
    std::function<void()>* owned = new std::function<void()>(std::move(work));
    HANDLE thread = CreateThread(nullptr, 0, &RunWork, owned, 0, nullptr);
    if (!thread) {
        delete owned;
        return false;
    }
    const bool ended = WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

unsigned short ClosedLoopbackPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int length = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(probe);
    WSACleanup();
    return ntohs(address.sin_port);
}

bool ReadWholeFile(const std::wstring& path, std::string& content) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    content.clear();
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) content.append(buffer, read);
    CloseHandle(file);
    return true;
}

std::wstring TempFilePath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    wchar_t unique[32];
    wsprintfW(unique, L"pl-http-%lu-", GetCurrentProcessId());
    return std::wstring(folder) + unique + name;
}

}  // namespace httptest
