// The page folder beside a module, its copy for a browser in protected mode (in the user's real
// LocalAppDataLow), and the per-user data folder (in the user's real application data folder). What the
// user had in those places is moved aside for the test and put back after it.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "common/services/Paths.h"
#include "common/services/tests/TestSupport.h"

namespace {

using pl::FindHtmlFolder;
using pl::FindHtmlFolderBeside;
using pl::GetLocalAppDataLowFolder;
using pl::GetUserDataFolder;
using pl::IsFolderUpToDate;
using pl::IsIEProtectedMode;
using pl::ProtectedModeProbe;
using pl::QueryIEProtectedMode;
using pl::SetProtectedModeProbe;
using pl::SetShellFileOperationForTesting;
using pl::ShellFileOperation;

using testsupport::DirectoryExists;
using testsupport::FileExists;
using testsupport::ScopedProtectedMode;
using testsupport::ScratchFolder;
using testsupport::WriteTextFile;

// Moves a folder (or file) out of the way for the life of the object, and removes what the test left there.
class SetAside {
public:
    explicit SetAside(const std::wstring& path) : path_(path) {
        while (!path_.empty() && path_.back() == L'\\') path_.pop_back();
        aside_ = path_ + L"." + testsupport::UniqueName(L"aside");
        moved_ = MoveFileW(path_.c_str(), aside_.c_str()) != FALSE;
    }
    ~SetAside() {
        testsupport::RemoveTree(path_);
        DeleteFileW(path_.c_str());
        if (moved_) MoveFileW(aside_.c_str(), path_.c_str());
    }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

private:
    std::wstring path_;
    std::wstring aside_;
    bool moved_ = false;
};

bool MakeFolders(const std::wstring& base, const std::wstring& relative) {
    std::wstring path = base;
    size_t start = 0;
    while (start < relative.size()) {
        size_t slash = relative.find(L'\\', start);
        if (slash == std::wstring::npos) slash = relative.size();
        path += relative.substr(start, slash - start) + L"\\";
        CreateDirectoryW(path.c_str(), nullptr);
        start = slash + 1;
    }
    return DirectoryExists(path);
}

bool SetFolderWriteTime(const std::wstring& folder, ULONGLONG fileTime) {
    HANDLE handle = CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(fileTime);
    t.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    const bool ok = SetFileTime(handle, nullptr, nullptr, &t) != FALSE;
    CloseHandle(handle);
    return ok;
}

const ULONGLONG kSomeDay = 130000000000000000ULL;  // in 2012
const ULONGLONG kOneHour = 36000000000ULL;

TEST(ProtectedMode, ProbeSeamAndTheRealDefault) {
    {
        ScopedProtectedMode on(true);
        EXPECT_TRUE(IsIEProtectedMode());
    }
    // The real probe: no protected mode here (Wine's ieframe lacks the function; on Windows this test
    // program does not run inside the browser).
    EXPECT_FALSE(QueryIEProtectedMode());
    EXPECT_FALSE(IsIEProtectedMode());
    const ProtectedModeProbe previous = SetProtectedModeProbe(nullptr);
    EXPECT_EQ(previous, &QueryIEProtectedMode);
}

TEST(Folders, IsFolderUpToDateComparesLastWriteTimes) {
    ScratchFolder scratch;
    const std::wstring copy = scratch.Path() + L"copy";
    const std::wstring source = scratch.Path() + L"source";
    const std::wstring missing = scratch.Path() + L"missing";
    ASSERT_TRUE(CreateDirectoryW(copy.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(source.c_str(), nullptr));
    struct Case {
        const char* name;
        ULONGLONG copyTime, sourceTime;
        bool upToDate;
    };
    const Case cases[] = {
        {"source later", kSomeDay, kSomeDay + kOneHour, false},
        {"copy later", kSomeDay + kOneHour, kSomeDay, true},
        {"same time", kSomeDay, kSomeDay, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetFolderWriteTime(copy, c.copyTime));
        ASSERT_TRUE(SetFolderWriteTime(source, c.sourceTime));
        EXPECT_EQ(IsFolderUpToDate(copy, source), c.upToDate) << c.name;
    }
    EXPECT_TRUE(IsFolderUpToDate(missing, source));
    EXPECT_TRUE(IsFolderUpToDate(copy, missing));
}

TEST(Folders, HtmlFolderBesideTheModule) {
    ScopedProtectedMode off(false);
    struct Case {
        const char* name;
        bool beside, sibling;
        std::wstring expected;  // relative to the module folder; empty: none
    };
    const Case cases[] = {
        {"neither", false, false, L""},
        {"beside", true, false, L".\\html\\english\\"},
        {"sibling", false, true, L"..\\PLTarvel\\html\\english\\"},
        {"both: beside wins", true, true, L".\\html\\english\\"},
    };
    for (const auto& c : cases) {
        ScratchFolder root;
        const std::wstring module = root.Path() + L"bin\\";
        ASSERT_TRUE(MakeFolders(root.Path(), L"bin"));
        if (c.beside) {
            ASSERT_TRUE(MakeFolders(module, L"html\\english"));
        }
        if (c.sibling) {
            ASSERT_TRUE(MakeFolders(root.Path(), L"PLTarvel\\html\\english"));
        }
        EXPECT_EQ(FindHtmlFolderBeside(module), c.expected.empty() ? L"" : module + c.expected) << c.name;
    }

    ScratchFolder root;
    ASSERT_TRUE(MakeFolders(root.Path(), L"html"));
    ASSERT_TRUE(WriteTextFile(root.Path() + L"html\\english", "a file, not a folder"));
    EXPECT_EQ(FindHtmlFolderBeside(root.Path()), L"");
    EXPECT_EQ(FindHtmlFolderBeside(L""), L"");
    EXPECT_EQ(FindHtmlFolder(GetModuleHandleW(nullptr)), FindHtmlFolderBeside(pltest::TestBinFolder()));
}

class ProtectedCopyTest : public ::testing::Test {
protected:
    ProtectedCopyTest()
        : low_(GetLocalAppDataLowFolder()), aside_(low_ + L"\\Penlark"), protectedMode_(true) {}

    std::wstring Copy() const { return low_ + L"\\Penlark\\html\\english\\"; }

    std::wstring low_;
    SetAside aside_;
    ScopedProtectedMode protectedMode_;
};

TEST_F(ProtectedCopyTest, LowFolderIsKnown) {
    ASSERT_FALSE(low_.empty());
    EXPECT_TRUE(DirectoryExists(low_));
}

TEST_F(ProtectedCopyTest, NoPagesMeansNoCopy) {
    ScratchFolder module;
    EXPECT_EQ(FindHtmlFolderBeside(module.Path()), L"");
    EXPECT_FALSE(DirectoryExists(low_ + L"\\Penlark"));
}

TEST_F(ProtectedCopyTest, CopyIsMadeKeptWhileUpToDateAndRenewedAfterAChange) {
    ScratchFolder module;
    const std::wstring pages = module.Path() + L".\\html\\english\\";
    ASSERT_TRUE(MakeFolders(module.Path(), L"html\\english"));
    ASSERT_TRUE(WriteTextFile(pages + L"editor.htm", "<html>editor</html>"));
    ASSERT_TRUE(MakeFolders(pages, L"images"));
    ASSERT_TRUE(WriteTextFile(pages + L"images\\logo.gif", "GIF89a"));

    ASSERT_EQ(FindHtmlFolderBeside(module.Path()), Copy());
    EXPECT_TRUE(FileExists(Copy() + L"editor.htm"));
    EXPECT_TRUE(FileExists(Copy() + L"images\\logo.gif"));

    // Up to date: nothing is deleted or copied, so a file only the copy has stays.
    ASSERT_TRUE(WriteTextFile(Copy() + L"marker.txt", "only in the copy"));
    ASSERT_TRUE(SetFolderWriteTime(pages, kSomeDay));
    ASSERT_TRUE(SetFolderWriteTime(Copy(), kSomeDay + kOneHour));
    ASSERT_EQ(FindHtmlFolderBeside(module.Path()), Copy());
    EXPECT_TRUE(FileExists(Copy() + L"marker.txt"));

    // A new file in the pages folder: the next call deletes the copy and copies the folder again.
    ASSERT_TRUE(WriteTextFile(pages + L"new.htm", "<html>new</html>"));
    ASSERT_TRUE(SetFolderWriteTime(pages, kSomeDay + 2 * kOneHour));
    ASSERT_EQ(FindHtmlFolderBeside(module.Path()), Copy());
    EXPECT_TRUE(FileExists(Copy() + L"new.htm"));
    EXPECT_TRUE(FileExists(Copy() + L"editor.htm"));
    EXPECT_FALSE(FileExists(Copy() + L"marker.txt"));
}

TEST_F(ProtectedCopyTest, SiblingPagesAreCopiedToo) {
    ScratchFolder root;
    ASSERT_TRUE(MakeFolders(root.Path(), L"bin"));
    ASSERT_TRUE(MakeFolders(root.Path(), L"PLTarvel\\html\\english"));
    ASSERT_TRUE(WriteTextFile(root.Path() + L"PLTarvel\\html\\english\\dict.htm", "<html/>"));
    ASSERT_EQ(FindHtmlFolderBeside(root.Path() + L"bin\\"), Copy());
    EXPECT_TRUE(FileExists(Copy() + L"dict.htm"));
}

// The shell's operations as the copy asks for them, each then run for real.
struct ShellCall {
    UINT function;
    FILEOP_FLAGS flags;
    HWND owner;
};
std::vector<ShellCall> g_shellCalls;
int RecordShellOperation(SHFILEOPSTRUCTW* operation) {
    g_shellCalls.push_back({operation->wFunc, operation->fFlags, operation->hwnd});
    return SHFileOperationW(operation);
}

TEST_F(ProtectedCopyTest, TheShellNeitherAsksNorShowsErrorsInsideTheBrowser) {
    g_shellCalls.clear();
    const ShellFileOperation previous = SetShellFileOperationForTesting(&RecordShellOperation);
    ScratchFolder module;
    const std::wstring pages = module.Path() + L".\\html\\english\\";
    ASSERT_TRUE(MakeFolders(module.Path(), L"html\\english"));
    ASSERT_TRUE(WriteTextFile(pages + L"editor.htm", "<html>editor</html>"));
    EXPECT_EQ(FindHtmlFolderBeside(module.Path()), Copy());  // copied
    ASSERT_TRUE(SetFolderWriteTime(Copy(), kSomeDay));
    ASSERT_TRUE(SetFolderWriteTime(pages, kSomeDay + kOneHour));
    EXPECT_EQ(FindHtmlFolderBeside(module.Path()), Copy());  // deleted and copied again
    SetShellFileOperationForTesting(previous);

    ASSERT_EQ(g_shellCalls.size(), 3u);
    const UINT functions[] = {FO_COPY, FO_DELETE, FO_COPY};
    const FILEOP_FLAGS quiet = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    for (size_t i = 0; i < g_shellCalls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_shellCalls[i].function, functions[i]);
        EXPECT_EQ(g_shellCalls[i].flags & quiet, quiet);
        EXPECT_EQ(g_shellCalls[i].owner, nullptr);
    }
    EXPECT_TRUE(FileExists(Copy() + L"editor.htm"));
}

class UserDataFolderTest : public ::testing::Test {
protected:
    UserDataFolderTest() : appData_(AppData()), aside_(appData_ + L"\\Penlark") {}
    static std::wstring AppData() {
        wchar_t path[MAX_PATH] = L"";
        SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
        return path;
    }
    std::wstring appData_;
    SetAside aside_;
};

TEST_F(UserDataFolderTest, CreatedWhenMissingAndReturnedWhenPresent) {
    ASSERT_FALSE(appData_.empty());
    const std::wstring expected = appData_ + L"\\Penlark\\";
    ASSERT_FALSE(DirectoryExists(expected));
    EXPECT_EQ(GetUserDataFolder(), expected);
    EXPECT_TRUE(DirectoryExists(expected));
    ASSERT_TRUE(WriteTextFile(expected + L"stat.log", "kept"));
    EXPECT_EQ(GetUserDataFolder(), expected);
    EXPECT_TRUE(FileExists(expected + L"stat.log"));
}

TEST_F(UserDataFolderTest, FileInThePlaceOfTheFolderGivesEmpty) {
    ASSERT_TRUE(WriteTextFile(appData_ + L"\\Penlark", "not a folder"));
    EXPECT_EQ(GetUserDataFolder(), L"");
}

}  // namespace
