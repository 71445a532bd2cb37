#pragma once
// String properties keyed by string, and the settings file "settings.ini" beside the module (section
// "main"): the application server's address, port and connect timeout, the writing profile and the
// report address of accepted corrections.

#include <windows.h>

#include <string>

namespace pl {

class CStorageProperty;

// An abstract store of string properties.
class CPropertiesStorage {
public:
    virtual ~CPropertiesStorage() {}
    // True and the value stored when the key could be read.
    virtual bool Get(const std::wstring& key, std::wstring& value) = 0;
    virtual bool Set(const std::wstring& key, const std::wstring& value) = 0;

    // The property with the value read now through Get (empty when it could not be read).
    CStorageProperty GetProperty(const std::wstring& key);
};

// What a lookup yields: the key, the value read at lookup time, and the store; assigning a new value
// writes it through the store.
class CStorageProperty {
public:
    CStorageProperty(CPropertiesStorage& owner, const std::wstring& key, const std::wstring& value)
        : key_(key), value_(value), owner_(&owner) {}

    const std::wstring& Key() const { return key_; }
    const std::wstring& Value() const { return value_; }
    // Writes through the owner; the property keeps the new value when the write succeeded.
    bool Assign(const std::wstring& value);
    CStorageProperty& operator=(const std::wstring& value) {
        Assign(value);
        return *this;
    }

private:
    std::wstring key_;
    std::wstring value_;
    CPropertiesStorage* owner_;
};

// One section of an ini file. A value keeps at most 199 characters (GetPrivateProfileString into a
// buffer of 200); a missing key reads as the empty text.
class CIniFileSection : public CPropertiesStorage {
public:
    CIniFileSection() {}
    CIniFileSection(const std::wstring& filePath, const std::wstring& section) { Open(filePath, section); }
    void Open(const std::wstring& filePath, const std::wstring& section);

    bool Get(const std::wstring& key, std::wstring& value) override;
    bool Set(const std::wstring& key, const std::wstring& value) override;

    bool IsInitialised() const { return initialised_; }
    const std::wstring& FilePath() const { return filePath_; }
    const std::wstring& Section() const { return section_; }

private:
    bool initialised_ = false;
    std::wstring filePath_;
    std::wstring section_;
};

extern const wchar_t kDefaultApplicationServer[];   // the configured application server, http, no port
extern const wchar_t kDefaultUserSelectionsReportUrl[];
// "ConnectTimeout" when the file has none (milliseconds).
const int kDefaultConnectTimeoutMs = 3000;

class CIniSettings {
public:
    // "settings.ini" in the folder of the module that holds this code; Port, Server and ConnectTimeout
    // are read once, now.
    CIniSettings();
    // The same for the "settings.ini" of the given folder (ending with a backslash).
    explicit CIniSettings(const std::wstring& folder);

    int GetPort() const { return Port; }
    const std::wstring& GetServer() const { return Server; }
    int GetConnectTimeout() const { return ConnectTimeout; }  // milliseconds
    bool IsLoaded() const { return loaded_; }
    const std::wstring& GetFilePath() const { return section_.FilePath(); }

    // Read from the file at each call: "Profile" as a decimal number (-1 when empty or not a number),
    // and "UserSelectionsReportUrl" (its default when empty).
    int GetProfile();
    bool SetProfile(int profile);
    std::wstring GetUserSelectionsReportUrl();

private:
    void Load(const std::wstring& folder);

    int Port = 80;
    std::wstring Server;
    std::wstring moduleFolder_;
    CIniFileSection section_;
    int ConnectTimeout = kDefaultConnectTimeoutMs;
    bool loaded_ = false;
};

}  // namespace pl
