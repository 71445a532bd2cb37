#pragma once
// Peer processes of the tests: helper programs built beside the test program (or programs the system
// finds), started with a command line, waited for with a deadline, and never left running after their
// test. One runner for every test that needs a second process.

#include <windows.h>

#include <string>
#include <vector>

namespace pltest {

// The folder of the running test program, with its trailing backslash: the helper programs are built
// beside it.
std::wstring TestBinFolder();
// A file beside the test program.
std::wstring SiblingPath(const std::wstring& name);

enum class PeerWait {
    ServingMessages,  // this thread's windows keep answering (a peer that sends to them does not hang)
    Blocking,         // nothing is dispatched: what is queued for this thread stays for the test to see
};

struct PeerOptions {
    int showWindow = -1;     // a SW_ value for the peer's first window; -1: the system's default
    bool suspended = false;  // the main thread waits for Resume
    // An environment block for the peer (CREATE_UNICODE_ENVIRONMENT), or empty: this process's.
    std::vector<wchar_t> environment;
    // The peer's current folder, or empty: this process's.
    std::wstring folder;
    // The process's security (null: the default), e.g. one that grants others only the limited query.
    SECURITY_ATTRIBUTES* attributes = nullptr;
};

class PeerProcess {
public:
    PeerProcess() {}
    // A peer that is still running is ended, so that it never outlives its test.
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // program: a full path, or a name the system finds; the command line is the quoted program and the
    // arguments. False when it could not be started (StartError says why).
    bool Start(const std::wstring& program, const std::wstring& arguments = std::wstring(),
               const PeerOptions& options = PeerOptions());
    void Resume();
    // Waits for the end: the exit code, or -1 at the deadline (the peer then keeps running).
    int Wait(DWORD timeoutMs, PeerWait how = PeerWait::ServingMessages);
    bool Ended() const;
    // STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    // Ends a running peer and closes its handles.
    void Terminate();
    // Hands the process handle to the caller, who closes it; the peer is no longer ended here.
    HANDLE Release();

    HANDLE Handle() const { return info_.hProcess; }
    DWORD ProcessId() const { return info_.dwProcessId; }
    DWORD MainThreadId() const { return info_.dwThreadId; }
    DWORD StartError() const { return startError_; }
    const std::wstring& CommandLine() const { return commandLine_; }

private:
    static constexpr int kStartAttempts = 3;
    static bool IsPermanentStartError(DWORD error);
    PROCESS_INFORMATION info_ = {};
    DWORD startError_ = 0;
    std::wstring commandLine_;
};

// Runs the program to its end: its exit code, or -1 when it could not be started or did not end within
// the time (it is then ended).
int RunPeer(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs,
            PeerWait how = PeerWait::ServingMessages);

}  // namespace pltest
