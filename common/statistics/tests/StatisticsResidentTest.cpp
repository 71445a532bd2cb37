#include "common/statistics/PZStatisticsManager.h"

#include <gtest/gtest.h>

#include <string>

#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/statistics/tests/StatisticsTestSupport.h"
#include "testing/httpserver/HttpStandInServer.h"

namespace {

using pl::CreateDefaultStatisticsEnvironment;
using pl::GetUserDataFolder;
using pl::kDebugKey;
using pl::kDefaultStatisticsServer;
using pl::kDefaultStatisticsUploadTimeoutMs;
using pl::kProductKey;
using pl::kStatisticsServerValue;
using pl::kUserIdValue;
using pl::PZStatisticsManager;
using pl::StatisticsUploadSettings;

using pltest::HttpScriptedAnswer;
using pltest::HttpStandInServer;

// Moves an existing file aside for the life of the object and puts it back afterwards.
class FileSetAside {
public:
    explicit FileSetAside(const std::wstring& path) : path_(path), aside_(path + L".test-aside") {
        DeleteFileW(aside_.c_str());
        setAside_ = MoveFileW(path_.c_str(), aside_.c_str()) != 0;
    }
    ~FileSetAside() {
        DeleteFileW(path_.c_str());
        if (setAside_) MoveFileW(aside_.c_str(), path_.c_str());
    }

private:
    std::wstring path_, aside_;
    bool setAside_ = false;
};

TEST(StatisticsSettings, ServerAddressAndInstallationValuesComeFromTheProductKeys) {
    // The engine's tests leave their "settings.ini" in the folder all test programs share; this test needs
    // the program's folder without one.
    FileSetAside settingsFile(pl::GetModuleFolder(nullptr) + L"settings.ini");
    ScopedRegistryValue userId(HKEY_CURRENT_USER, kProductKey, kUserIdValue, std::wstring(L"{ID 7}"));
    // A value of the product key can be written for a page in the browser's protected mode: it never
    // chooses the server.
    ScopedRegistryValue productValue(HKEY_CURRENT_USER, kProductKey, kStatisticsServerValue,
                                     std::wstring(L"http://127.0.0.1:8124"));
    struct Case {
        const wchar_t* server;  // of the debug key; null: no value
        std::wstring expected;
    } cases[] = {
        {nullptr, kDefaultStatisticsServer},
        {L"", kDefaultStatisticsServer},
        {L"http://127.0.0.1:8123", L"http://127.0.0.1:8123"},
        {L"http://LocalHost:8123/", L"http://LocalHost:8123/"},
        {L"https://www.penlark.com:8443", L"https://www.penlark.com:8443"},
        // Only this machine or the built-in host, and nothing that changes where the request goes.
        {L"http://stats.example.com", kDefaultStatisticsServer},
        {L"http://127.0.0.1.example.com", kDefaultStatisticsServer},
        {L"http://www.penlark.com@stats.example.com", kDefaultStatisticsServer},
        {L"http://127.0.0.1:8123/upload", kDefaultStatisticsServer},
        {L"http://127.0.0.1:8123?to=x", kDefaultStatisticsServer},
        {L"ftp://127.0.0.1", kDefaultStatisticsServer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server ? c.server : L"(none)");
        std::unique_ptr<ScopedRegistryValue> server(
            c.server ? new ScopedRegistryValue(HKEY_CURRENT_USER, kDebugKey, kStatisticsServerValue, std::wstring(c.server))
                     : new ScopedRegistryValue(HKEY_CURRENT_USER, kDebugKey, kStatisticsServerValue));
        {
            ScopedRegistryValue dist(HKEY_CURRENT_USER, kProductKey, L"DistID", 12);
            ScopedRegistryValue version(HKEY_LOCAL_MACHINE, kProductKey, L"Version", std::wstring(L"1.00.6033.0"));
            const StatisticsUploadSettings settings = CreateDefaultStatisticsEnvironment()->UploadSettings();
            EXPECT_EQ(settings.server, c.expected);
            EXPECT_EQ(settings.userId, L"{ID 7}");
            EXPECT_EQ(settings.distId, 12u);
            EXPECT_EQ(settings.version, L"1.00.6033.0");
            // The test program has no "settings.ini": the default timeout.
            EXPECT_EQ(settings.timeoutMs, kDefaultStatisticsUploadTimeoutMs);
        }
        ScopedRegistryValue noDist(HKEY_CURRENT_USER, kProductKey, L"DistID");
        ScopedRegistryValue noVersion(HKEY_LOCAL_MACHINE, kProductKey, L"Version");
        const StatisticsUploadSettings settings = CreateDefaultStatisticsEnvironment()->UploadSettings();
        EXPECT_EQ(settings.distId, 0u);
        EXPECT_EQ(settings.version, L"");
    }
}

// The resident program's manager as it runs: records of 32-bit and 64-bit processes land in
// "stat.log" in the per-user data folder and go to the server the debug key names.
TEST(ResidentStatistics, SendersRecordsReachTheUserDataFolderAndTheConfiguredServer) {
    const std::wstring folder = GetUserDataFolder();
    ASSERT_FALSE(folder.empty());
    const std::wstring statPath = folder + L"stat.log";
    FileSetAside existing(statPath);

    HttpStandInServer server;
    ASSERT_TRUE(server.Start());
    server.SetAnswer("/stats.php", HttpScriptedAnswer::Text(200, "1"));
    ScopedRegistryValue address(HKEY_CURRENT_USER, kDebugKey, kStatisticsServerValue, server.BaseUrl());
    ScopedRegistryValue userId(HKEY_CURRENT_USER, kProductKey, kUserIdValue, std::wstring(L"{ID 7}"));
    ScopedRegistryValue dist(HKEY_CURRENT_USER, kProductKey, L"DistID", 12);
    ScopedRegistryValue version(HKEY_LOCAL_MACHINE, kProductKey, L"Version", std::wstring(L"1.00.6033.0"));

#ifdef _WIN64
    const std::wstring other = TestBinFolder() + L"..\\..\\win32\\bin\\statistics_sender.exe";
#else
    const std::wstring other = TestBinFolder() + L"..\\..\\win64\\bin\\statistics_sender.exe";
#endif
    const std::wstring own = TestBinFolder() + L"statistics_sender.exe";
    // Without the other tree (a build of this tree alone), this tree's sender plays both.
    const bool haveOther = FileExists(other);
    RecordProperty("other_tree_sender", haveOther ? "ran" : "missing");

    PZStatisticsManager manager;
    ASSERT_NE(manager.Window(), nullptr);
    ASSERT_EQ(RunPeer(own, L"5 Process:own.exe", 60000), 0);
    ASSERT_EQ(RunPeer(haveOther ? other : own, L"5 Process:other.exe", 60000), 0);

    const std::string file = ReadWholeFile(statPath);
    EXPECT_EQ(file.compare(0, 16, "Process:own.exe<"), 0) << file;
    size_t lines = 0;
    for (char c : file) lines += c == '\n';
    EXPECT_EQ(lines, 10u) << "the tenth record wrote all ten";

    ASSERT_TRUE(manager.Upload());
    ASSERT_TRUE(PumpUntil([&] { return !FileExists(statPath); }, 30000)) << "the server's '1' did not remove the file";
    ASSERT_EQ(server.RequestCount(), 1u);
    const pltest::HttpRecordedRequest request = server.Requests().at(0);
    EXPECT_EQ(request.path, "/stats.php");
    EXPECT_EQ(request.query, "id=%7BID+7%7D&dist=12&version=1.00.6033.0");
    EXPECT_EQ(request.body.compare(0, 24, "txtrack=Process:own.exe<"), 0) << request.body;
    EXPECT_EQ(request.body.back(), '%');
    server.Stop();
}

}  // namespace
