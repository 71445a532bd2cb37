// The application lists read from and appended to real files in a folder of the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/services/AppListFiles.h"
#include "common/win/WideText.h"

namespace pl {
namespace {

class AppListFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"pl_applists_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    void TearDown() override {
        for (const std::wstring& name : written_) DeleteFileW((folder_ + name).c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    std::wstring Write(const std::wstring& name, const std::string& bytes) {
        written_.push_back(name);
        HANDLE file = CreateFileW((folder_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD done = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
        CloseHandle(file);
        return folder_ + name;
    }

    std::string Read(const std::wstring& name) {
        HANDLE file = CreateFileW((folder_ + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        std::string bytes(4096, '\0');
        DWORD done = 0;
        ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &done, nullptr);
        CloseHandle(file);
        bytes.resize(done);
        return bytes;
    }

    AppListFileResult ScanFile(const std::wstring& path, bool* opened = nullptr) {
        AppListFileSource source;
        const AppListDecision decision = DecideAppLists(source, {ToU16(path), u""}, u"notepad.exe");
        if (opened) *opened = decision.white.state != AppListFileState::Absent;
        return decision.white;
    }

    std::wstring folder_;
    std::vector<std::wstring> written_;
};

TEST_F(AppListFilesTest, FilesOfEveryKindReadSafely) {
    std::string huge;
    for (int i = 0; i < 200000; ++i) huge += "program" + std::to_string(i) + ".exe\r\n";
    const std::string longLine(300, 'x');
    struct Case {
        const char* label;
        std::wstring path;
        AppListFileState state;
        bool matched;
    };
    const Case cases[] = {
        {"missing", folder_ + L"missing.txt", AppListFileState::Absent, false},
        {"a folder", folder_, AppListFileState::Absent, false},
        {"empty", Write(L"empty.txt", ""), AppListFileState::Read, false},
        {"huge, name last", Write(L"huge.txt", huge + "NOTEPAD"), AppListFileState::Read, true},
        {"huge, name missing", Write(L"huge2.txt", huge), AppListFileState::Read, false},
        {"UTF-16", Write(L"utf16.txt", std::string("\xFF\xFEn\0o\0t\0e\0p\0a\0d\0\r\0\n\0", 20)), AppListFileState::Read, false},
        {"line too long", Write(L"long.txt", longLine + "\nnotepad\n"), AppListFileState::CutShort, false},
        {"binary", Write(L"binary.txt", std::string("\0\xFF\n\x80\x01notepad\0\n", 14)), AppListFileState::Read, false},
    };
    for (const Case& c : cases) {
        const AppListFileResult result = ScanFile(c.path);
        EXPECT_EQ(result.state, c.state) << c.label;
        EXPECT_EQ(result.matched, c.matched) << c.label;
    }
}

TEST_F(AppListFilesTest, AppendedNamesReadBack) {
    written_.push_back(L"black.txt");
    const std::wstring path = folder_ + L"black.txt";
    ASSERT_TRUE(AppendAppListName(path, L"Calc.exe"));  // the file is created
    ASSERT_TRUE(AppendAppListName(path, L"notepad.exe"));
    EXPECT_EQ(Read(L"black.txt"), "Calc.exe\nnotepad.exe\n");
    EXPECT_TRUE(ScanFile(path).matched);

    // A hand-edited file without a final line end keeps its last name.
    const std::wstring edited = Write(L"edited.txt", "winword");
    ASSERT_TRUE(AppendAppListName(edited, L"notepad.exe"));
    EXPECT_EQ(Read(L"edited.txt"), "winword\nnotepad.exe\n");

    // Names that would write other lines, or nothing readable, are refused and change nothing.
    EXPECT_FALSE(AppendAppListName(path, L"evil.exe\nnotepad.exe"));
    EXPECT_FALSE(AppendAppListName(path, L"\x0416.exe"));
    EXPECT_FALSE(AppendAppListName(path, L""));
    EXPECT_FALSE(AppendAppListName(L"", L"notepad.exe"));
    EXPECT_EQ(Read(L"black.txt"), "Calc.exe\nnotepad.exe\n");
}

}  // namespace
}  // namespace pl
