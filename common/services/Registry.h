#pragma once
// Typed registry reads of the product's settings. A read never creates a key or a value and leaves the
// caller's default in place when the value is missing or has another type.

#include <windows.h>

#include <string>

extern const wchar_t kProductKey[];  // "SOFTWARE\Penlark"
extern const wchar_t kDebugKey[];    // "SOFTWARE\PenlarkDebug"

// True and the value stored only for an existing REG_DWORD value of at most 4 bytes.
bool ReadRegistryDword(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, DWORD& value);
// REG_SZ or REG_EXPAND_SZ (not expanded), at most 1023 characters, NUL-terminated.
bool ReadRegistryString(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, std::wstring& value);

// A DWORD switch of the current user's product key: non-zero is true; missing or another type gives
// the default.
bool ReadProductFlag(const wchar_t* valueName, bool defaultValue);

// The browser's proxy ("ProxyServer" of the current user's Internet Settings) when "ProxyEnable" there
// is present and non-zero; else empty.
std::wstring ReadIEProxyServer();
