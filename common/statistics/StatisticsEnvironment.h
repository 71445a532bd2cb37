#pragma once
// Where the statistics manager keeps its file and what it tells the statistics server about the
// installation. The default reads the per-user data folder and the product's settings; tests point
// it elsewhere.

#include <windows.h>

#include <memory>
#include <string>

struct StatisticsUploadSettings {
    std::wstring server;   // scheme and host (and port) of the statistics server, no path
    std::wstring userId;   // empty when missing
    DWORD distId = 0;
    std::wstring version;  // empty when missing
};

class StatisticsEnvironment {
public:
    virtual ~StatisticsEnvironment() = default;
    // The per-user data folder with its trailing backslash; empty when there is none.
    virtual std::wstring DataFolder() = 0;
    virtual StatisticsUploadSettings UploadSettings() = 0;
};

// The statistics server's address: the REG_SZ value "StatisticsServer" of the current user's product
// key, e.g. "http://127.0.0.1:8080"; missing or empty gives kDefaultStatisticsServer.
extern const wchar_t kStatisticsServerValue[];
extern const wchar_t kDefaultStatisticsServer[];

std::unique_ptr<StatisticsEnvironment> CreateDefaultStatisticsEnvironment();
