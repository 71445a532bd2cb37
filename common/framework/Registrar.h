#pragma once
// Registration tables: the registry keys and values a server writes at DllRegisterServer and removes
// at DllUnregisterServer.
//
// Each entry names one key by its path under the root handed to Register/Unregister, with its values.
// Keys between the root and an entry's key that no entry names are created when missing and never
// removed. Registration runs the entries in order (so a Replace entry comes before the entries below
// it); unregistration runs them in reverse.
//
// Paths, value names and string values may hold replacements written %NAME%, such as %MODULE% or
// %CLSID%, given to the Registrar; "%%" is a single percent sign. A replacement the Registrar does not
// know fails the whole call before anything is written.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace pl {

enum class KeyRemoval {
    Keep,     // never removed; unregistration deletes only the values the entry names
    Remove,   // removed whole (with everything below it) at unregistration
    Replace,  // removed whole before it is written, and removed whole at unregistration
};

struct RegistryValue {
    const wchar_t* name;  // null or empty: the key's default value
    DWORD type;           // REG_SZ or REG_DWORD
    const wchar_t* text;  // REG_SZ
    DWORD number;         // REG_DWORD

    static RegistryValue Text(const wchar_t* name, const wchar_t* text) { return {name, REG_SZ, text, 0}; }
    static RegistryValue Default(const wchar_t* text) { return {nullptr, REG_SZ, text, 0}; }
    static RegistryValue Dword(const wchar_t* name, DWORD number) { return {name, REG_DWORD, nullptr, number}; }
};

struct RegistryKey {
    const wchar_t* path;
    KeyRemoval removal;
    std::vector<RegistryValue> values;
};

class Registrar {
public:
    // Adds or replaces the text that %name% stands for.
    void SetReplacement(const std::wstring& name, const std::wstring& value);

    // Writes every entry; the first failure ends the run and is returned.
    HRESULT Register(HKEY root, const std::vector<RegistryKey>& keys) const;
    // Removes what the entries own (see KeyRemoval); keys or values already gone are fine. Every entry
    // is tried; the first failure is returned.
    HRESULT Unregister(HKEY root, const std::vector<RegistryKey>& keys) const;

    // The text with its replacements made; false for an unknown or unterminated %NAME%.
    bool Expand(const wchar_t* text, std::wstring& expanded) const;

private:
    // Every entry's path, name and text expanded, or the failure; an empty path is refused, since
    // removing it would remove the root's whole content.
    struct ExpandedValue {
        std::wstring name;
        DWORD type;
        std::wstring text;
        DWORD number;
    };
    struct ExpandedKey {
        std::wstring path;
        KeyRemoval removal;
        std::vector<ExpandedValue> values;
    };
    HRESULT ExpandAll(const std::vector<RegistryKey>& keys, std::vector<ExpandedKey>& expanded) const;

    std::vector<std::pair<std::wstring, std::wstring>> replacements_;
};

// Deletes a key with everything below it (RegDeleteTree is missing from XP). A missing key is success.
LONG DeleteRegistryTree(HKEY root, const std::wstring& path);

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", for replacements such as %CLSID%.
std::wstring GuidToString(REFGUID guid);

}  // namespace pl
