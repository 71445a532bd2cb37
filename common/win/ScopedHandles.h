#pragma once
// The holders of what the code opens and must close on every path, early returns and exceptions
// included: a registry key, a kernel handle (events, threads, processes), and a handle whose empty value
// is INVALID_HANDLE_VALUE (files, and the tool-help snapshot). Each closes what it holds exactly once;
// a move hands it over, and nothing copies.

#include <windows.h>

namespace pl {

struct RegistryKeyTraits {
    static HKEY Empty() { return nullptr; }
    static void Close(HKEY key) { RegCloseKey(key); }
};

struct KernelHandleTraits {
    static HANDLE Empty() { return nullptr; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};

// CreateFile and CreateToolhelp32Snapshot fail with INVALID_HANDLE_VALUE, not with null.
struct FileHandleTraits {
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};

template <class Handle, class Traits>
class ScopedResource {
public:
    ScopedResource() = default;
    explicit ScopedResource(Handle value) : value_(value) {}
    ~ScopedResource() { Reset(); }
    ScopedResource(ScopedResource&& other) noexcept : value_(other.Release()) {}
    ScopedResource& operator=(ScopedResource&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ScopedResource(const ScopedResource&) = delete;
    ScopedResource& operator=(const ScopedResource&) = delete;

    Handle Get() const { return value_; }
    bool Valid() const { return value_ != Traits::Empty(); }
    explicit operator bool() const { return Valid(); }

    // Closes what is held, then gives the slot for a function that opens into it (RegOpenKeyExW).
    Handle* Out() {
        Reset();
        return &value_;
    }
    // Hands the handle to the caller, who closes it.
    Handle Release() {
        const Handle value = value_;
        value_ = Traits::Empty();
        return value;
    }
    void Reset(Handle value = Traits::Empty()) {
        if (Valid()) Traits::Close(value_);
        value_ = value;
    }

private:
    Handle value_ = Traits::Empty();
};

using ScopedKey = ScopedResource<HKEY, RegistryKeyTraits>;
using ScopedHandle = ScopedResource<HANDLE, KernelHandleTraits>;
using ScopedFile = ScopedResource<HANDLE, FileHandleTraits>;

// root\path opened with that access; empty when it cannot be opened.
inline ScopedKey OpenScopedKey(HKEY root, const wchar_t* path, REGSAM access) {
    ScopedKey key;
    if (RegOpenKeyExW(root, path, 0, access, key.Out()) != ERROR_SUCCESS) key.Release();
    return key;
}

}  // namespace pl
