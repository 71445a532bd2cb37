#include "common/services/IniSettings.h"

#include "common/services/Paths.h"
#include "common/services/core/DecimalNumber.h"
#include "common/win/WideText.h"

namespace pl {

const wchar_t kDefaultApplicationServer[] = L"http://server.penlark.com";
const wchar_t kDefaultUserSelectionsReportUrl[] = L"http://www.penlark.com/client_v2/client/acceptedcorrections.php";

namespace {

const DWORD kIniValueBufferUnits = 200;
const int kDefaultPort = 80;

// An empty text keeps the default; any other is read as a decimal integer, so letters give 0.
int ReadInteger(CPropertiesStorage& store, const wchar_t* key, int defaultValue) {
    std::wstring text;
    if (!store.Get(key, text) || text.empty()) return defaultValue;
    return DecimalOrZero(ToU16(text));
}

}  // namespace

CStorageProperty CPropertiesStorage::GetProperty(const std::wstring& key) {
    std::wstring value;
    if (!Get(key, value)) value.clear();
    return CStorageProperty(*this, key, value);
}

bool CStorageProperty::Assign(const std::wstring& value) {
    if (!owner_->Set(key_, value)) return false;
    value_ = value;
    return true;
}

void CIniFileSection::Open(const std::wstring& filePath, const std::wstring& section) {
    filePath_ = filePath;
    section_ = section;
    initialised_ = true;
}

bool CIniFileSection::Get(const std::wstring& key, std::wstring& value) {
    if (!initialised_) return false;
    wchar_t buffer[kIniValueBufferUnits];
    const DWORD length = GetPrivateProfileStringW(section_.c_str(), key.c_str(), L"", buffer, kIniValueBufferUnits,
                                                  filePath_.c_str());
    value.assign(buffer, length < kIniValueBufferUnits ? length : kIniValueBufferUnits - 1);
    return true;
}

bool CIniFileSection::Set(const std::wstring& key, const std::wstring& value) {
    if (!initialised_) return false;
    return WritePrivateProfileStringW(section_.c_str(), key.c_str(), value.c_str(), filePath_.c_str()) != FALSE;
}

CIniSettings::CIniSettings() { Load(GetModuleFolder(GetCurrentModule())); }

CIniSettings::CIniSettings(const std::wstring& folder) { Load(folder); }

void CIniSettings::Load(const std::wstring& folder) {
    moduleFolder_ = folder;
    // Without a folder the bare file name would send the profile functions to the Windows folder.
    if (!moduleFolder_.empty()) section_.Open(moduleFolder_ + L"settings.ini", L"main");

    Port = ReadInteger(section_, L"Port", kDefaultPort);
    std::wstring server;
    Server = section_.Get(L"Server", server) && !server.empty() ? server : kDefaultApplicationServer;
    ConnectTimeout = ReadInteger(section_, L"ConnectTimeout", kDefaultConnectTimeoutMs);
    loaded_ = true;
}

int CIniSettings::GetProfile() {
    std::wstring text;
    int32_t profile = -1;
    if (!section_.Get(L"Profile", text) || !ParseLeadingDecimal(ToU16(text), profile)) return -1;
    return profile;
}

bool CIniSettings::SetProfile(int profile) { return section_.Set(L"Profile", std::to_wstring(profile)); }

std::wstring CIniSettings::GetUserSelectionsReportUrl() {
    std::wstring url;
    if (!section_.Get(L"UserSelectionsReportUrl", url) || url.empty()) return kDefaultUserSelectionsReportUrl;
    return url;
}

}  // namespace pl
