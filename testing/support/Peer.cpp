#include "testing/support/Peer.h"

#include "testing/support/Pump.h"

namespace pltest {

std::wstring TestBinFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring text(path, length);
    return text.substr(0, text.find_last_of(L"\\/") + 1);
}

std::wstring SiblingPath(const std::wstring& name) { return TestBinFolder() + name; }

PeerProcess::~PeerProcess() { Terminate(); }

bool PeerProcess::Start(const std::wstring& program, const std::wstring& arguments, const PeerOptions& options) {
    Terminate();
    commandLine_ = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine_ += L" " + arguments;
    std::vector<wchar_t> commandLine(commandLine_.begin(), commandLine_.end());
    commandLine.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (options.showWindow >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(options.showWindow);
    }
    DWORD flags = options.suspended ? CREATE_SUSPENDED : 0;
    void* environment = nullptr;
    std::vector<wchar_t> block = options.environment;
    if (!block.empty()) {
        flags |= CREATE_UNICODE_ENVIRONMENT;
        environment = block.data();
    }
    // Under a heavy parallel load Wine now and then fails to create a process it creates at once when
    // asked again (seen for 64-bit peers of 32-bit tests); a program that is missing or no program at all
    // fails at the first attempt.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(nullptr, commandLine.data(), options.attributes, nullptr, FALSE, flags, environment,
                           options.folder.empty() ? nullptr : options.folder.c_str(), &startup, &info_)) {
            startError_ = 0;
            return true;
        }
        startError_ = GetLastError();
        info_ = PROCESS_INFORMATION();
        if (attempt == kStartAttempts || IsPermanentStartError(startError_)) return false;
        Sleep(200);
    }
}

bool PeerProcess::IsPermanentStartError(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_ACCESS_DENIED:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER:
        return true;
    default:
        return false;
    }
}

void PeerProcess::Resume() {
    if (info_.hThread) ResumeThread(info_.hThread);
}

int PeerProcess::Wait(DWORD timeoutMs, PeerWait how) {
    if (!info_.hProcess) return -1;
    const bool ended = how == PeerWait::ServingMessages
                           ? PumpUntilSignalled(info_.hProcess, timeoutMs)
                           : WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (!ended) return -1;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return static_cast<int>(code);
}

bool PeerProcess::Ended() const { return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }

DWORD PeerProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (info_.hProcess) GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

void PeerProcess::Terminate() {
    if (info_.hProcess) {
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 1);
            WaitForSingleObject(info_.hProcess, 10000);
        }
        CloseHandle(info_.hProcess);
    }
    if (info_.hThread) CloseHandle(info_.hThread);
    info_ = PROCESS_INFORMATION();
}

HANDLE PeerProcess::Release() {
    const HANDLE process = info_.hProcess;
    if (info_.hThread) CloseHandle(info_.hThread);
    info_ = PROCESS_INFORMATION();
    return process;
}

int RunPeer(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs, PeerWait how) {
    PeerProcess peer;
    if (!peer.Start(program, arguments)) return -1;
    return peer.Wait(timeoutMs, how);  // a peer still running is ended as `peer` goes
}

}  // namespace pltest
