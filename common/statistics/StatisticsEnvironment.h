#pragma once
// Where the statistics manager keeps its file and what it tells the statistics server about the
// installation. The default reads the per-user data folder and the product's settings; tests point
// it elsewhere.

#include <windows.h>

#include <memory>
#include <string>

namespace pl {

// Each wait of the upload on the network, unless "settings.ini" gives another ("ConnectTimeout").
const int kDefaultStatisticsUploadTimeoutMs = 3000;

struct StatisticsUploadSettings {
    std::wstring server;   // scheme and host (and port) of the statistics server, no path
    std::wstring userId;   // empty when missing
    DWORD distId = 0;
    std::wstring version;  // empty when missing
    int timeoutMs = kDefaultStatisticsUploadTimeoutMs;
};

class StatisticsEnvironment {
public:
    virtual ~StatisticsEnvironment() = default;
    // The per-user data folder with its trailing backslash; empty when there is none.
    virtual std::wstring DataFolder() = 0;
    virtual StatisticsUploadSettings UploadSettings() = 0;
};

// The statistics server's address is kDefaultStatisticsServer. The REG_SZ value "StatisticsServer" of
// the current user's debug key ("SOFTWARE\PenlarkDebug") points the upload at a server of this machine
// instead, e.g. "http://127.0.0.1:8080": it is taken only when it is scheme, host and port alone and
// the host is 127.0.0.1, localhost or the built-in host. The timeout is "ConnectTimeout" of
// "settings.ini" when that is above 0.
extern const wchar_t kStatisticsServerValue[];
extern const wchar_t kDefaultStatisticsServer[];

std::unique_ptr<StatisticsEnvironment> CreateDefaultStatisticsEnvironment();

}  // namespace pl
