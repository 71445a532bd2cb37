#pragma once
// Small fixtures for the services' tests: scratch folders, windows on threads of their own, the
// windows of a peer process (started with the toolkit's runner), and polls with a deadline.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/support/Peer.h"
#include "testing/support/WindowThread.h"

namespace testsupport {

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

using pltest::WindowThread;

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
