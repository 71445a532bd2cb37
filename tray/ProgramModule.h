#pragma once
// A library that the resident program loads by file name from its own folder (the hook libraries, the
// word-capture component) and frees again: never from the system's search path, so that a library of
// that name elsewhere is never picked up.

#include <windows.h>

#include <string>
#include <utility>

namespace pl {

// The folder of PLEnrichment's own module, with its trailing backslash.
std::wstring ProgramFolder();

class ProgramModule {
public:
    explicit ProgramModule(std::wstring fileName) : fileName_(std::move(fileName)) {}
    ~ProgramModule() { Free(); }
    ProgramModule(const ProgramModule&) = delete;
    ProgramModule& operator=(const ProgramModule&) = delete;

    // LoadLibrary of the program folder's file; true when loaded (also when it was already). On failure
    // GetLastError() tells why.
    bool Load();
    void Free();
    bool Loaded() const { return module_ != nullptr; }
    HMODULE Handle() const { return module_; }
    // The export, or null (GetLastError() tells why).
    FARPROC Export(const char* name) const;
    std::wstring Path() const { return ProgramFolder() + fileName_; }

private:
    std::wstring fileName_;
    HMODULE module_ = nullptr;
};

}  // namespace pl
