#pragma once
// A registry value set (or removed) for the life of an object, and put back as it was afterwards:
// the tests' one way to change a setting of the product, the browser or the system for one test.

#include <windows.h>

#include <string>
#include <vector>

namespace pltest {

class ScopedRegistryValue {
public:
    // Sets a REG_DWORD or a REG_SZ (with its NUL), creating the key when needed.
    ScopedRegistryValue(HKEY root, const wchar_t* keyPath, const wchar_t* name, DWORD value);
    ScopedRegistryValue(HKEY root, const wchar_t* keyPath, const wchar_t* name, const std::wstring& value);
    // Removes the value.
    ScopedRegistryValue(HKEY root, const wchar_t* keyPath, const wchar_t* name);
    // The old value again, or none when there was none.
    ~ScopedRegistryValue();
    ScopedRegistryValue(const ScopedRegistryValue&) = delete;
    ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

private:
    // Opens (creating) the key and keeps the value that is there; null when the key cannot be had.
    HKEY Save();

    HKEY root_;
    std::wstring keyPath_, name_;
    bool existed_ = false;
    DWORD type_ = 0;
    std::vector<BYTE> data_;
};

}  // namespace pltest
