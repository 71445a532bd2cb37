#include "engine/EngineSettings.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "common/framework/Module.h"
#include "common/services/Registry.h"

namespace pl {

const wchar_t kProfilesKey[] = L"SOFTWARE\\Penlark\\Profiles";
const wchar_t kDefaultServerAddress[] = L"http://server.penlark.invalid";

namespace {

const wchar_t kUserIdValue[] = L"UserID";
const wchar_t kIniFileName[] = L"settings.ini";
const wchar_t kIniSection[] = L"main";
const DWORD kIniValueBuffer = 200;

class OpenKey {
public:
    OpenKey(HKEY root, const wchar_t* path, REGSAM access) {
        if (RegOpenKeyExW(root, path, 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~OpenKey() {
        if (key_) RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::u16string Lower(const std::u16string& text) {
    std::u16string lower(text);
    for (char16_t& c : lower) c = static_cast<char16_t>(towlower(static_cast<wint_t>(c)));
    return lower;
}

// Calls visit(name, number) for each REG_DWORD value, in registry order, until a value cannot be read.
template <class Visit>
void EnumDwordValues(HKEY key, Visit visit) {
    for (DWORD index = 0;; ++index) {
        wchar_t name[128];
        DWORD nameLength = 128;
        BYTE data[256];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) return;
        if (type != REG_DWORD || dataSize != sizeof(DWORD)) continue;
        DWORD number = 0;
        memcpy(&number, data, sizeof number);
        visit(std::wstring(name, nameLength), number);
    }
}

int ParseLeadingInt(const std::wstring& text, int whenNone) {
    const wchar_t* p = text.c_str();
    while (*p == L' ' || *p == L'\t') ++p;
    const wchar_t* digits = p;
    if (*digits == L'-' || *digits == L'+') ++digits;
    if (!iswdigit(*digits)) return whenNone;
    return static_cast<int>(wcstol(p, nullptr, 10));
}

}  // namespace

std::wstring ToWide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::u16string ToU16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

bool ReadUserId(std::wstring& userId) {
    std::wstring value;
    if (ReadRegistryString(HKEY_CURRENT_USER, kProductKey, kUserIdValue, value) && !value.empty() && value != L"0") {
        userId = value;
        return true;
    }
    value.clear();
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey, kUserIdValue, value)) return false;
    userId = value;
    return true;
}

bool ReadInstalledVersion(std::wstring& version) {
    return ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey, L"Version", version);
}

bool ReadDistId(DWORD& distId) { return ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"DistID", distId); }

std::wstring ReadProxyServer() {
    if (!ReadProductFlag(L"ProxyEnable", false)) return std::wstring();
    std::wstring proxy;
    ReadRegistryString(HKEY_CURRENT_USER, kProductKey, L"ProxyServer", proxy);
    return proxy;
}

bool ReadSendTextInUtf8() {
    DWORD value = 0;
    return ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"SendTextInUtf8", value) && value != 0;
}

ProfileVector LoadProfilesFromRegistry() {
    ProfileVector profiles;
    OpenKey key(HKEY_CURRENT_USER, kProfilesKey, KEY_READ);
    if (!key.Get()) return profiles;
    EnumDwordValues(key.Get(), [&](const std::wstring& name, DWORD number) {
        profiles.push_back(ServerProfile{static_cast<int32_t>(number), ToU16(name)});
    });
    return profiles;
}

std::set<std::u16string> ReadStoredProfileNames() {
    std::set<std::u16string> names;
    OpenKey key(HKEY_CURRENT_USER, kProfilesKey, KEY_READ);
    if (!key.Get()) return names;
    EnumDwordValues(key.Get(), [&](const std::wstring& name, DWORD) { names.insert(Lower(ToU16(name))); });
    return names;
}

bool StoreProfile(const ServerProfile& profile) {
    OpenKey product(HKEY_CURRENT_USER, kProductKey, KEY_QUERY_VALUE);
    if (!product.Get()) return false;
    HKEY profiles = nullptr;
    if (RegCreateKeyExW(product.Get(), L"Profiles", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &profiles, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const DWORD number = static_cast<DWORD>(profile.number);
    const std::wstring name = ToWide(profile.name);
    const bool stored = RegSetValueExW(profiles, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                       sizeof number) == ERROR_SUCCESS;
    RegCloseKey(profiles);
    return stored;
}

bool DeleteStoredProfile(const std::u16string& lowerName) {
    OpenKey key(HKEY_CURRENT_USER, kProfilesKey, KEY_SET_VALUE);
    if (!key.Get()) return false;
    return RegDeleteValueW(key.Get(), ToWide(lowerName).c_str()) == ERROR_SUCCESS;
}

std::wstring GetModuleFolder(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    std::wstring folder(path, length);
    const size_t slash = folder.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

CIniSettings::CIniSettings() : server_(kDefaultServerAddress), path_(GetModuleFolder(ThisModule()) + kIniFileName) {
    std::wstring value = Read(L"Port");
    if (!value.empty()) port_ = static_cast<int>(wcstol(value.c_str(), nullptr, 10));
    value = Read(L"Server");
    if (!value.empty()) server_ = value;
    value = Read(L"ConnectTimeout");
    if (!value.empty()) connectTimeout_ = static_cast<int>(wcstol(value.c_str(), nullptr, 10));
}

std::wstring CIniSettings::Read(const wchar_t* key) const {
    wchar_t buffer[kIniValueBuffer] = {};
    GetPrivateProfileStringW(kIniSection, key, L"", buffer, kIniValueBuffer, path_.c_str());
    return buffer;
}

int CIniSettings::GetProfile() const { return ParseLeadingInt(Read(L"Profile"), -1); }

void CIniSettings::SetProfile(int profile) const {
    WritePrivateProfileStringW(kIniSection, L"Profile", std::to_wstring(profile).c_str(), path_.c_str());
}

}  // namespace pl
