#include "engine/EngineSettings.h"

#include "common/win/ScopedHandles.h"
#include "engine/core/CharClass.h"

namespace pl {

namespace {

// The stored names are lowered by the rule the profile mirror lowers the server's names with. The C
// library's rule depends on the locale and leaves letters such as the capital E acute as they are: a
// name holding one would then be missed among the stored names, and every refresh would write it and
// delete it in turn.
void AddLowerName(DWORD, const wchar_t* name, void* names) {
    static_cast<std::set<std::u16string>*>(names)->insert(ToLowerText(ToU16(name)));
}

}  // namespace

bool ReadSendTextInUtf8() { return ReadProductFlag(L"SendTextInUtf8", false); }

std::set<std::u16string> ReadStoredProfileNames() {
    std::set<std::u16string> names;
    const ScopedKey key(OpenRegistryKey(HKEY_CURRENT_USER, kProfilesKey, true));
    if (!key) return names;
    EnumRegistryDwordValues(key.Get(), &AddLowerName, &names);
    return names;
}

bool StoreProfile(const ServerProfile& profile) {
    if (profile.name.empty()) return false;  // an empty value name is the key's default value
    if (!CreateRegistrySubKey(HKEY_CURRENT_USER, kProductKey, L"Profiles")) return false;
    return StoreRegistryDword(HKEY_CURRENT_USER, kProfilesKey, ToWide(profile.name).c_str(),
                              static_cast<DWORD>(profile.number));
}

bool DeleteStoredProfile(const std::u16string& lowerName) {
    return DeleteRegistryValue(HKEY_CURRENT_USER, kProfilesKey, ToWide(lowerName).c_str());
}

}  // namespace pl
