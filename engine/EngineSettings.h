#pragma once
// The settings the engine reads beyond the shared services: the request-body switch, and the profile
// values under "SOFTWARE\Penlark\Profiles" as the profile mirror needs them.

#include <windows.h>

#include <set>
#include <string>

#include "common/services/IniSettings.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "engine/core/ProfileList.h"

namespace pl {

// "SendTextInUtf8" of the product key.
bool ReadSendTextInUtf8();

// The lower-case names of the REG_DWORD values under the profiles key.
std::set<std::u16string> ReadStoredProfileNames();
// Creates the profiles key when missing and writes the value; false when it could not, and for an
// empty name, which would be the key's default value.
bool StoreProfile(const ServerProfile& profile);
bool DeleteStoredProfile(const std::u16string& lowerName);

}  // namespace pl
