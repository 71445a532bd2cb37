#pragma once
// Small fixtures for the services' tests: scratch folders, windows on threads of their own, peer
// processes started from the test's folder, and polls with a deadline.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The folder of the running test program (helper programs are built beside it).
std::wstring TestProgramFolder();

// A name no other test run uses: prefix, process id and a counter.
std::wstring UniqueName(const std::wstring& prefix);

// Polls the condition until it holds or the deadline passes (a short sleep between polls).
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// A fresh folder under the temporary folder, removed with its content at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::wstring& Path() const { return path_; }  // ends with a backslash

private:
    std::wstring path_;
};

bool WriteTextFile(const std::wstring& path, const std::string& content);
bool FileExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
void RemoveTree(const std::wstring& path);  // path without a final backslash, or with one

// A top-level (or child) window created on a thread of its own, which pumps messages until the window
// is destroyed. The handler sees every message first; returning true means it was handled with *result.
class WindowThread {
public:
    typedef std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> Handler;
    WindowThread(const std::wstring& className, const std::wstring& title, DWORD style = WS_OVERLAPPEDWINDOW,
                 HWND parent = nullptr, Handler handler = Handler());
    ~WindowThread();
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    HWND Window() const { return window_; }
    DWORD ThreadId() const { return threadId_; }

private:
    static DWORD WINAPI Main(void* self);
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

    std::wstring className_, title_;
    DWORD style_;
    HWND parent_;
    Handler handler_;
    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

// A process started with a command line; terminated (by its own handle) when still running at the end.
class ChildProcess {
public:
    ChildProcess() {}
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // program: a full path, or a name the system finds. showWindow: a SW_ value for its first window.
    // suspended: the main thread waits for Resume.
    bool Start(const std::wstring& program, const std::wstring& arguments, WORD showWindow = SW_SHOWNORMAL,
               bool suspended = false);
    void Resume();
    // Waits for the end; the exit code, or -1 at the deadline.
    int Wait(DWORD timeoutMs);
    void Terminate();
    // Hands the process handle to the caller, who closes it; the process is no longer ended here.
    HANDLE Release();

    HANDLE Handle() const { return info_.hProcess; }
    DWORD ProcessId() const { return info_.dwProcessId; }
    DWORD MainThreadId() const { return info_.dwThreadId; }

private:
    PROCESS_INFORMATION info_ = {};
};

// Top-level windows of the class (and title, when not null) that belong to the process.
std::vector<HWND> FindProcessWindows(DWORD processId, const wchar_t* className, const wchar_t* title);

}  // namespace testsupport

#include "common/services/Paths.h"

namespace testsupport {

// Installs a protected-mode probe that answers `on` for the life of the object.
class ScopedProtectedMode {
public:
    explicit ScopedProtectedMode(bool on);
    ~ScopedProtectedMode();
    ScopedProtectedMode(const ScopedProtectedMode&) = delete;
    ScopedProtectedMode& operator=(const ScopedProtectedMode&) = delete;

private:
    pl::ProtectedModeProbe previous_;
};

// Every value of a registry key, restored exactly at the end; a key that did not exist is removed again
// (when nothing below it remains). The key exists while the object lives.
class RegistryKeySnapshot {
public:
    RegistryKeySnapshot(HKEY root, const std::wstring& path);
    ~RegistryKeySnapshot();
    RegistryKeySnapshot(const RegistryKeySnapshot&) = delete;
    RegistryKeySnapshot& operator=(const RegistryKeySnapshot&) = delete;

    // Removes every value now (the test starts from an empty key).
    void ClearValues();
    bool Put(const std::wstring& name, DWORD type, const void* data, DWORD size);
    bool PutDword(const std::wstring& name, DWORD value);
    bool PutString(const std::wstring& name, const std::wstring& text);  // REG_SZ with its NUL
    bool Has(const std::wstring& name) const;
    // The raw value: false when missing.
    bool Get(const std::wstring& name, DWORD& type, std::vector<BYTE>& data) const;

private:
    struct Value {
        std::wstring name;
        DWORD type;
        std::vector<BYTE> data;
    };
    std::vector<Value> ReadAll() const;

    HKEY root_;
    std::wstring path_;
    bool existed_ = false;
    std::vector<Value> saved_;
};

// Removes a key and everything below it.
void DeleteKeyTree(HKEY root, const std::wstring& path);

}  // namespace testsupport
