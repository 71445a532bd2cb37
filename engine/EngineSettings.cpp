#include "engine/EngineSettings.h"

#include <cwctype>

namespace pl {

namespace {

std::u16string Lower(const std::u16string& text) {
    std::u16string lower(text);
    for (char16_t& c : lower) c = static_cast<char16_t>(towlower(static_cast<wint_t>(c)));
    return lower;
}

void AddLowerName(DWORD, const wchar_t* name, void* names) {
    static_cast<std::set<std::u16string>*>(names)->insert(Lower(ToU16(name)));
}

}  // namespace

std::wstring ToWide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::u16string ToU16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

bool ReadSendTextInUtf8() { return ReadProductFlag(L"SendTextInUtf8", false); }

ProfileVector LoadStoredProfiles() {
    ProfileVector profiles;
    for (const ::ServerProfile& stored : ::LoadProfilesFromRegistry()) {
        profiles.push_back(ServerProfile{stored.number, ToU16(stored.name)});
    }
    return profiles;
}

std::set<std::u16string> ReadStoredProfileNames() {
    std::set<std::u16string> names;
    const HKEY key = OpenRegistryKey(HKEY_CURRENT_USER, kProfilesKey, true);
    if (!key) return names;
    EnumRegistryDwordValues(key, &AddLowerName, &names);
    RegCloseKey(key);
    return names;
}

bool StoreProfile(const ServerProfile& profile) {
    if (!CreateRegistrySubKey(HKEY_CURRENT_USER, kProductKey, L"Profiles")) return false;
    return StoreRegistryDword(HKEY_CURRENT_USER, kProfilesKey, ToWide(profile.name).c_str(),
                              static_cast<DWORD>(profile.number));
}

bool DeleteStoredProfile(const std::u16string& lowerName) {
    return DeleteRegistryValue(HKEY_CURRENT_USER, kProfilesKey, ToWide(lowerName).c_str());
}

}  // namespace pl
