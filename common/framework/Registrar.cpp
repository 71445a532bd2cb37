#include "common/framework/Registrar.h"

#include "common/services/Log.h"
#include "common/win/ScopedHandles.h"

namespace pl {
namespace {

LONG WriteValue(HKEY key, const std::wstring& name, DWORD type, const std::wstring& text, DWORD number) {
    const wchar_t* valueName = name.empty() ? nullptr : name.c_str();
    if (type == REG_DWORD) {
        return RegSetValueExW(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    }
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
}

bool IsUsablePath(const std::wstring& path) {
    // Empty segments ("", "\x", "x\\y", "x\") would let a removal reach a parent of the meant key.
    if (path.empty() || path.front() == L'\\' || path.back() == L'\\') return false;
    return path.find(L"\\\\") == std::wstring::npos;
}

}  // namespace

void Registrar::SetReplacement(const std::wstring& name, const std::wstring& value) {
    for (auto& replacement : replacements_) {
        if (replacement.first == name) {
            replacement.second = value;
            return;
        }
    }
    replacements_.emplace_back(name, value);
}

bool Registrar::Expand(const wchar_t* text, std::wstring& expanded) const {
    expanded.clear();
    if (!text) return true;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'%') {
            expanded += *p;
            continue;
        }
        const wchar_t* end = p + 1;
        while (*end && *end != L'%') ++end;
        if (!*end) return false;  // unterminated
        const std::wstring name(p + 1, end);
        if (name.empty()) {
            expanded += L'%';
        } else {
            bool known = false;
            for (const auto& replacement : replacements_) {
                if (replacement.first == name) {
                    expanded += replacement.second;
                    known = true;
                    break;
                }
            }
            if (!known) return false;
        }
        p = end;
    }
    return true;
}

HRESULT Registrar::ExpandAll(const std::vector<RegistryKey>& keys, std::vector<ExpandedKey>& expanded) const {
    expanded.clear();
    for (const RegistryKey& key : keys) {
        ExpandedKey entry{std::wstring(), key.removal, {}};
        if (!Expand(key.path, entry.path) || !IsUsablePath(entry.path)) {
            LogMessage(LogError, LogLogic, L"Registrar: bad key path '%s'", key.path ? key.path : L"");
            return E_INVALIDARG;
        }
        for (const RegistryValue& value : key.values) {
            ExpandedValue item{std::wstring(), value.type, std::wstring(), value.number};
            if ((value.type != REG_SZ && value.type != REG_DWORD) || !Expand(value.name, item.name) ||
                (value.type == REG_SZ && !Expand(value.text, item.text))) {
                LogMessage(LogError, LogLogic, L"Registrar: bad value '%s' of key '%s'", value.name ? value.name : L"",
                           key.path);
                return E_INVALIDARG;
            }
            entry.values.push_back(std::move(item));
        }
        expanded.push_back(std::move(entry));
    }
    return S_OK;
}

HRESULT Registrar::Register(HKEY root, const std::vector<RegistryKey>& keys) const {
    std::vector<ExpandedKey> expanded;
    HRESULT hr = ExpandAll(keys, expanded);
    if (FAILED(hr)) return hr;
    for (const ExpandedKey& entry : expanded) {
        if (entry.removal == KeyRemoval::Replace) {
            const LONG error = DeleteRegistryTree(root, entry.path);
            if (error != ERROR_SUCCESS) {
                LogMessage(LogError, LogLogic, L"Registrar: cannot replace key '%s' (error %d)", entry.path.c_str(),
                           static_cast<int>(error));
                return HRESULT_FROM_WIN32(error);
            }
        }
        ScopedKey key;
        LONG error = RegCreateKeyExW(root, entry.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                     nullptr, key.Out(), nullptr);
        if (error != ERROR_SUCCESS) {
            LogMessage(LogError, LogLogic, L"Registrar: cannot create key '%s' (error %d)", entry.path.c_str(),
                       static_cast<int>(error));
            return HRESULT_FROM_WIN32(error);
        }
        for (const ExpandedValue& value : entry.values) {
            error = WriteValue(key.Get(), value.name, value.type, value.text, value.number);
            if (error != ERROR_SUCCESS) {
                LogMessage(LogError, LogLogic, L"Registrar: cannot write value '%s' of key '%s' (error %d)",
                           value.name.c_str(), entry.path.c_str(), static_cast<int>(error));
                return HRESULT_FROM_WIN32(error);
            }
        }
    }
    return S_OK;
}

HRESULT Registrar::Unregister(HKEY root, const std::vector<RegistryKey>& keys) const {
    std::vector<ExpandedKey> expanded;
    HRESULT first = ExpandAll(keys, expanded);
    if (FAILED(first)) return first;
    for (auto entry = expanded.rbegin(); entry != expanded.rend(); ++entry) {
        LONG error = ERROR_SUCCESS;
        if (entry->removal != KeyRemoval::Keep) {
            error = DeleteRegistryTree(root, entry->path);
        } else if (!entry->values.empty()) {
            ScopedKey key;
            error = RegOpenKeyExW(root, entry->path.c_str(), 0, KEY_SET_VALUE, key.Out());
            if (error == ERROR_FILE_NOT_FOUND) {
                error = ERROR_SUCCESS;
            } else if (error == ERROR_SUCCESS) {
                for (const ExpandedValue& value : entry->values) {
                    const LONG deleted = RegDeleteValueW(key.Get(), value.name.empty() ? nullptr : value.name.c_str());
                    if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND && error == ERROR_SUCCESS) {
                        error = deleted;
                    }
                }
            }
        }
        if (error != ERROR_SUCCESS) {
            LogMessage(LogError, LogLogic, L"Registrar: cannot remove key '%s' (error %d)", entry->path.c_str(),
                       static_cast<int>(error));
            if (SUCCEEDED(first)) first = HRESULT_FROM_WIN32(error);
        }
    }
    return first;
}

namespace {

LONG DeleteKeyAndSubkeys(HKEY parent, const wchar_t* name) {
    ScopedKey key;
    LONG error = RegOpenKeyExW(parent, name, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | DELETE, key.Out());
    if (error != ERROR_SUCCESS) return error;
    // Always take the first sub-key: deleting shifts the indexes.
    for (;;) {
        wchar_t child[256];  // the longest key name the registry allows is 255 characters
        DWORD length = sizeof child / sizeof child[0];
        error = RegEnumKeyExW(key.Get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (error == ERROR_NO_MORE_ITEMS) break;
        if (error != ERROR_SUCCESS) return error;
        error = DeleteKeyAndSubkeys(key.Get(), child);
        if (error != ERROR_SUCCESS) return error;
    }
    return RegDeleteKeyW(parent, name);
}

}  // namespace

LONG DeleteRegistryTree(HKEY root, const std::wstring& path) {
    if (!IsUsablePath(path)) return ERROR_INVALID_PARAMETER;
    const LONG error = DeleteKeyAndSubkeys(root, path.c_str());
    return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
}

std::wstring GuidToString(REFGUID guid) {
    wchar_t text[40] = {};
    const int length = StringFromGUID2(guid, text, 40);
    return length > 0 ? std::wstring(text, length - 1) : std::wstring();
}

}  // namespace pl
