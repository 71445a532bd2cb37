// "settings.ini" and the property store over it, on real files in scratch folders.
#include "common/services/IniSettings.h"

#include <gtest/gtest.h>

#include "common/services/tests/TestSupport.h"

namespace {

using pl::CIniFileSection;
using pl::CIniSettings;
using pl::CStorageProperty;
using pl::kDefaultApplicationServer;
using pl::kDefaultUserSelectionsReportUrl;

using testsupport::ScratchFolder;
using testsupport::WriteTextFile;

std::string ReadWholeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    char buffer[4096];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

TEST(IniSettings, MissingFileOrSectionGivesTheDefaults) {
    ScratchFolder withoutFile;
    ScratchFolder withOtherSection;
    ASSERT_TRUE(WriteTextFile(withOtherSection.Path() + L"settings.ini", "[other]\r\nPort=1\r\nProfile=4\r\n"));
    for (const std::wstring& folder : {withoutFile.Path(), withOtherSection.Path()}) {
        CIniSettings settings(folder);
        EXPECT_TRUE(settings.IsLoaded());
        EXPECT_EQ(settings.GetPort(), 80);
        EXPECT_EQ(settings.GetConnectTimeout(), 3000);
        EXPECT_EQ(settings.GetServer(), kDefaultApplicationServer);
        EXPECT_EQ(settings.GetProfile(), -1);
        EXPECT_EQ(settings.GetUserSelectionsReportUrl(), kDefaultUserSelectionsReportUrl);
    }
    EXPECT_NE(std::wstring(kDefaultUserSelectionsReportUrl).find(L"/client_v2/client/acceptedcorrections.php"),
              std::wstring::npos);
}

TEST(IniSettings, ReadsTheMainSection) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteTextFile(folder.Path() + L"settings.ini",
                              "[main]\r\nServer=http://127.0.0.1\r\nPort=8080\r\nConnectTimeout=1500\r\n"
                              "Profile=5\r\nUserSelectionsReportUrl=http://127.0.0.1/report\r\n"));
    CIniSettings settings(folder.Path());
    EXPECT_EQ(settings.GetServer(), L"http://127.0.0.1");
    EXPECT_EQ(settings.GetPort(), 8080);
    EXPECT_EQ(settings.GetConnectTimeout(), 1500);
    EXPECT_EQ(settings.GetProfile(), 5);
    EXPECT_EQ(settings.GetUserSelectionsReportUrl(), L"http://127.0.0.1/report");
    EXPECT_EQ(settings.GetFilePath(), folder.Path() + L"settings.ini");
}

TEST(IniSettings, NumbersOfTheFile) {
    struct Case {
        const char* port;
        const char* timeout;
        const char* profile;
        int expectedPort, expectedTimeout, expectedProfile;
    };
    const Case cases[] = {
        {"letters", "abc", "x7", 0, 0, -1},       // not a number: 0, and -1 for the profile
        {"", "", "", 80, 3000, -1},               // empty keeps the default
        {"81x", "250ms", " 7a", 81, 250, 7},      // parsing stops at the first non-digit
        {"-1", "-5", "-3", -1, -5, -3},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        ASSERT_TRUE(WriteTextFile(folder.Path() + L"settings.ini", std::string("[main]\r\nPort=") + c.port +
                                                                      "\r\nConnectTimeout=" + c.timeout +
                                                                      "\r\nProfile=" + c.profile + "\r\n"));
        CIniSettings settings(folder.Path());
        EXPECT_EQ(settings.GetPort(), c.expectedPort) << c.port;
        EXPECT_EQ(settings.GetConnectTimeout(), c.expectedTimeout) << c.timeout;
        EXPECT_EQ(settings.GetProfile(), c.expectedProfile) << c.profile;
    }
}

TEST(IniSettings, ServerSettingsAreReadOnceTheProfileAtEachCall) {
    ScratchFolder folder;
    const std::wstring file = folder.Path() + L"settings.ini";
    ASSERT_TRUE(WriteTextFile(file, "[main]\r\nPort=1000\r\nProfile=1\r\n"));
    CIniSettings settings(folder.Path());
    ASSERT_TRUE(WriteTextFile(file, "[main]\r\nPort=2000\r\nProfile=2\r\nUserSelectionsReportUrl=http://127.0.0.1/r\r\n"));
    EXPECT_EQ(settings.GetPort(), 1000);
    EXPECT_EQ(settings.GetProfile(), 2);
    EXPECT_EQ(settings.GetUserSelectionsReportUrl(), L"http://127.0.0.1/r");

    EXPECT_TRUE(settings.SetProfile(-12));
    EXPECT_EQ(settings.GetProfile(), -12);
    EXPECT_NE(ReadWholeFile(file).find("Profile=-12"), std::string::npos);
    EXPECT_NE(ReadWholeFile(file).find("Port=2000"), std::string::npos) << "other keys stay";
}

TEST(IniFileSection, ValuesKeepAtMost199Characters) {
    ScratchFolder folder;
    const std::wstring file = folder.Path() + L"settings.ini";
    ASSERT_TRUE(WriteTextFile(file, "[main]\r\nServer=" + std::string(250, 's') + "\r\nExact=" +
                                        std::string(199, 'e') + "\r\n"));
    CIniSettings settings(folder.Path());
    EXPECT_EQ(settings.GetServer(), std::wstring(199, L's'));
    CIniFileSection section(file, L"main");
    std::wstring value;
    ASSERT_TRUE(section.Get(L"Exact", value));
    EXPECT_EQ(value, std::wstring(199, L'e'));
    ASSERT_TRUE(section.Get(L"Missing", value));
    EXPECT_EQ(value, L"");
}

TEST(IniFileSection, PropertiesReadAtLookupAndWriteThroughTheStore) {
    ScratchFolder folder;
    const std::wstring file = folder.Path() + L"store.ini";
    ASSERT_TRUE(WriteTextFile(file, "[colors]\r\nback=white\r\n"));
    CIniFileSection section(file, L"colors");
    EXPECT_TRUE(section.IsInitialised());
    EXPECT_EQ(section.FilePath(), file);
    EXPECT_EQ(section.Section(), L"colors");

    CStorageProperty back = section.GetProperty(L"back");
    EXPECT_EQ(back.Key(), L"back");
    EXPECT_EQ(back.Value(), L"white");
    back = L"black";
    EXPECT_EQ(back.Value(), L"black");
    EXPECT_EQ(section.GetProperty(L"back").Value(), L"black");
    EXPECT_NE(ReadWholeFile(file).find("back=black"), std::string::npos);

    CStorageProperty added = section.GetProperty(L"fore");
    EXPECT_EQ(added.Value(), L"");
    EXPECT_TRUE(added.Assign(L"red"));
    EXPECT_EQ(CIniFileSection(file, L"colors").GetProperty(L"fore").Value(), L"red");

    CIniFileSection unopened;
    std::wstring value = L"keep";
    EXPECT_FALSE(unopened.Get(L"back", value));
    EXPECT_EQ(value, L"keep");
    EXPECT_FALSE(unopened.Set(L"back", L"x"));
}

TEST(IniSettings, DefaultFileLiesBesideTheModule) {
    CIniSettings settings;
    EXPECT_EQ(settings.GetFilePath(), pltest::TestBinFolder() + L"settings.ini");
}

}  // namespace
