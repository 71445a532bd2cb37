#include "testing/support/RegistryValue.h"

namespace pltest {

HKEY ScopedRegistryValue::Save() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root_, keyPath_.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return nullptr;
    }
    DWORD size = 0;
    if (RegQueryValueExW(key, name_.c_str(), nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
        data_.resize(size);
        existed_ = RegQueryValueExW(key, name_.c_str(), nullptr, &type_, data_.empty() ? nullptr : data_.data(),
                                    &size) == ERROR_SUCCESS;
        data_.resize(size);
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
        RegSetValueExW(key, name_.c_str(), 0, type_, data_.empty() ? nullptr : data_.data(),
                       static_cast<DWORD>(data_.size()));
    } else {
        RegDeleteValueW(key, name_.c_str());
    }
    RegCloseKey(key);
}

}  // namespace pltest
