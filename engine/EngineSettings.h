#pragma once
// The settings the engine reads: the user's product key values, the writing profiles stored under
// "SOFTWARE\Penlark\Profiles", and "settings.ini" beside the module.

#include <windows.h>

#include <set>
#include <string>

#include "engine/core/ProfileList.h"

namespace pl {

extern const wchar_t kProfilesKey[];  // "SOFTWARE\Penlark\Profiles"

// The user id: the current user's value first; when that is missing, empty or "0", the machine's.
bool ReadUserId(std::wstring& userId);
bool ReadInstalledVersion(std::wstring& version);
bool ReadDistId(DWORD& distId);
// "ProxyServer" when "ProxyEnable" is set, else empty.
std::wstring ReadProxyServer();
bool ReadSendTextInUtf8();

// One entry per REG_DWORD value under the profiles key, in enumeration order; empty without the key.
ProfileVector LoadProfilesFromRegistry();
// The lower-case names of the REG_DWORD values under the profiles key.
std::set<std::u16string> ReadStoredProfileNames();
// Creates the profiles key when missing and writes the value; false when it could not.
bool StoreProfile(const ServerProfile& profile);
bool DeleteStoredProfile(const std::u16string& lowerName);

// "settings.ini" in the folder of the module that holds this code, section "main". Server, Port and
// ConnectTimeout are read once, at construction; Profile is read at each call.
class CIniSettings {
public:
    CIniSettings();

    int Port() const { return port_; }
    const std::wstring& Server() const { return server_; }
    int ConnectTimeout() const { return connectTimeout_; }
    const std::wstring& FilePath() const { return path_; }

    // -1 when the value is empty or does not start with a number.
    int GetProfile() const;
    void SetProfile(int profile) const;

private:
    std::wstring Read(const wchar_t* key) const;

    int port_ = 80;
    std::wstring server_;
    std::wstring path_;
    int connectTimeout_ = 3000;
};

// The address of the language server when "settings.ini" names none. The file is how an installation
// (or a test) points the engine at its server.
extern const wchar_t kDefaultServerAddress[];

std::wstring GetModuleFolder(HMODULE module);

std::wstring ToWide(const std::u16string& text);
std::u16string ToU16(const std::wstring& text);

}  // namespace pl
