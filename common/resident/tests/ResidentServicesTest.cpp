// The resident program's service functions under Wine: the start-up setting and its shortcut read back
// through the shell, files beside the program, 64-bit detection of 32-bit and 64-bit processes (also one
// that grants only the limited query right), window placement and the brokered registry write.
#include <windows.h>
#include <objbase.h>
#include <sddl.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <string>

#include "common/core/PacketCodec.h"
#include "common/framework/ComPtr.h"
#include "common/resident/ProcessBitness.h"
#include "common/resident/RegistryWriteReceiver.h"
#include "common/resident/ResidentFiles.h"
#include "common/resident/StartupSetting.h"
#include "common/resident/WindowPlacement.h"
#include "common/resident/tests/ResidentTestSupport.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/services/core/RegistryUpdateRequest.h"
#include "testing/programfolder/ProgramFolder.h"

namespace {

using pl::DeleteRegistryValue;
using pl::GetModuleFolder;
using pl::GetUserDataFolder;
using pl::StoreRegistryDword;
using pl::StoreRegistryString;
using pl::kProductKey;

using namespace residenttest;

// ---------------------------------------------------------------------------------------------------
// The start-up setting

struct ShortcutContent {
    bool readable = false;
    std::wstring target;
    std::wstring description;
};

ShortcutContent ReadShortcut(const std::wstring& path) {
    ShortcutContent content;
    pl::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.OutVoid()))) {
        return content;
    }
    pl::ComPtr<IPersistFile> file;
    if (FAILED(link.As(file)) || FAILED(file->Load(path.c_str(), STGM_READ))) return content;
    wchar_t text[MAX_PATH] = {};
    WIN32_FIND_DATAW data = {};
    if (SUCCEEDED(link->GetPath(text, MAX_PATH, &data, 0))) content.target = text;
    text[0] = 0;
    if (SUCCEEDED(link->GetDescription(text, MAX_PATH))) content.description = text;
    content.readable = true;
    return content;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class StartupSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        shortcut_ = pl::GetStartupShortcutPath();
        ASSERT_FALSE(shortcut_.empty());
        DeleteFileW(shortcut_.c_str());
    }
    void TearDown() override {
        DeleteFileW(shortcut_.c_str());
        CoUninitialize();
    }

    ProductKeyScope key_;
    std::wstring shortcut_;
};

TEST_F(StartupSettingTest, YesNoSwitchesAreTrueOnlyForYes) {
    struct Case {
        const wchar_t* stored;  // null: missing
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {{L"Yes", false, true}, {L"yes", true, false}, {L"No", true, false},
                          {L"", true, false},    {nullptr, true, true}, {nullptr, false, false}};
    for (const Case& c : cases) {
        DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"LoadOnStart");
        if (c.stored) StoreRegistryString(HKEY_CURRENT_USER, kProductKey, L"LoadOnStart", c.stored);
        EXPECT_EQ(c.expected, pl::ReadRegistryYesNo(L"LoadOnStart", c.defaultValue))
            << (c.stored ? Narrow(c.stored) : "missing") << " default " << c.defaultValue;
    }
    // A value of another type is no value.
    DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"LoadOnStart");
    StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"LoadOnStart", 1);
    EXPECT_TRUE(pl::ReadRegistryYesNo(L"LoadOnStart", true));
    EXPECT_FALSE(pl::ReadRegistryYesNo(L"LoadOnStart", false));
}

TEST_F(StartupSettingTest, LoadOnStartWritesTheValueAndMakesOrRemovesTheShortcut) {
    pl::SetLoadOnStart(true);
    std::wstring value;
    ASSERT_TRUE(ReadString(L"LoadOnStart", value));
    EXPECT_EQ(L"Yes", value);
    ASSERT_TRUE(FileExists(shortcut_)) << Narrow(shortcut_);
    EXPECT_EQ(L"Launch Penlark.lnk", shortcut_.substr(shortcut_.find_last_of(L'\\') + 1));
    const ShortcutContent link = ReadShortcut(shortcut_);
    ASSERT_TRUE(link.readable);
    EXPECT_EQ(Narrow(GetModuleFolder(nullptr) + L"PLEnrichment.exe"), Narrow(link.target));
    EXPECT_EQ(L"Penlark", link.description);

    pl::SetLoadOnStart(false);
    ASSERT_TRUE(ReadString(L"LoadOnStart", value));
    EXPECT_EQ(L"No", value);
    EXPECT_FALSE(FileExists(shortcut_));
}

DWORD WINAPI CreateShortcutWithoutCom(void* path) {
    return static_cast<DWORD>(
        pl::CreateShortcut(*static_cast<std::wstring*>(path), L"C:\\windows\\notepad.exe", L"Note"));
}

TEST_F(StartupSettingTest, ShortcutIsMadeAlsoOnAThreadWithoutComAndFailsIntoAMissingFolder) {
    // The shutdown dialog also runs after the program gave COM up (when the engine was missing).
    std::wstring path = shortcut_;
    const HANDLE thread = CreateThread(nullptr, 0, &CreateShortcutWithoutCom, &path, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 10000));
    DWORD result = E_FAIL;
    GetExitCodeThread(thread, &result);
    CloseHandle(thread);
    EXPECT_EQ(S_OK, static_cast<HRESULT>(result));
    EXPECT_EQ(L"Note", ReadShortcut(shortcut_).description);

    const std::wstring nowhere = L"C:\\no such folder\\deeper\\Launch Penlark.lnk";
    EXPECT_TRUE(FAILED(pl::CreateShortcut(nowhere, L"C:\\windows\\notepad.exe", L"Penlark")));
    EXPECT_FALSE(FileExists(nowhere));
}

// ---------------------------------------------------------------------------------------------------
// Files

TEST(ResidentFiles, RegistrationOfAComServerAndItsFailures) {
    // Missing file and missing export: the system's error with the top bit set.
    EXPECT_EQ(static_cast<HRESULT>(0x80000000u | ERROR_MOD_NOT_FOUND),
              pl::RegisterComServerDll(pltest::TestBinFolder() + L"no such library.dll"));
    EXPECT_EQ(static_cast<HRESULT>(0x80000000u | ERROR_PROC_NOT_FOUND),
              pl::RegisterComServerDll(pltest::TestBinFolder() + L"pl_hook_double.dll"));
    // Otherwise the library's own answer.
    SetEnvironmentVariableW(L"PL_SECMAN_REGISTER_RESULT", L"80004005");
    EXPECT_EQ(E_FAIL, pl::RegisterComServerDll(pltest::TestBinFolder() + L"pl_secman_double.dll"));
    SetEnvironmentVariableW(L"PL_SECMAN_REGISTER_RESULT", nullptr);
    EXPECT_EQ(S_OK, pl::RegisterComServerDll(pltest::TestBinFolder() + L"pl_secman_double.dll"));
    // The library is freed again.
    EXPECT_EQ(nullptr, GetModuleHandleW(L"pl_secman_double.dll"));
}

TEST(ResidentFiles, NamesOfTheProgramAndOfTheBlackList) {
    EXPECT_EQ(L"resident_tests.exe", pl::GetModuleFileNameOnly());
    const std::wstring folder = GetUserDataFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder + L"FloatButtonBlackApps.txt", pl::GetFloatButtonBlackAppsPath());
}

// ---------------------------------------------------------------------------------------------------
// 64-bit detection

// A target window in a process of its own; restricted: the process grants everyone only the limited
// query (and synchronize), as an elevated application does to a program that is not.
HWND StartTarget(pltest::ChildProcess& process, const std::wstring& program, const wchar_t* title, bool restricted) {
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (restricted && ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x101000;;;WD)", SDDL_REVISION_1,
                                                                           &descriptor, nullptr)) {
        attributes.lpSecurityDescriptor = descriptor;
    }
    const bool started = process.Start(program, std::wstring(L"\"") + title + L"\" plain",
                                       restricted ? &attributes : nullptr);
    if (descriptor) LocalFree(descriptor);
    if (!started) return nullptr;
    return pltest::WaitForProcessWindow(process.Id(), L"PLTargetWindow", title, 10000);
}

TEST(ProcessBitness, OwnProcessAndWindows) {
#if defined(_WIN64)
    EXPECT_FALSE(pl::IsProcessWow64(nullptr));
#else
    // The test prefix is a 64-bit one: this 32-bit program runs under WOW64.
    EXPECT_TRUE(pl::IsProcessWow64(nullptr));
#endif
    const HWND own = CreateWindowExW(0, L"STATIC", L"own", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DWORD thread = 0;
    EXPECT_FALSE(pl::IsWindowIn64BitProcess(own, &thread));
    EXPECT_EQ(GetCurrentThreadId(), thread);
    DestroyWindow(own);
    thread = 77;
    EXPECT_FALSE(pl::IsWindowIn64BitProcess(own, &thread));  // gone
    EXPECT_EQ(0u, thread);
}

#if !defined(_WIN64)
TEST(ProcessBitness, WindowsOf32BitAnd64BitProcesses) {
    struct Case {
        std::wstring program;
        const wchar_t* title;
        bool restricted;
        bool is64;
    };
    const Case cases[] = {
        {pltest::TestBinFolder() + L"pl_target_window.exe", L"bitness 32", false, false},
        {pltest::Win64BinFolder() + L"pl_target_window.exe", L"bitness 64", false, true},
        {pltest::Win64BinFolder() + L"pl_target_window.exe", L"bitness 64 limited", true, true},
        {pltest::TestBinFolder() + L"pl_target_window.exe", L"bitness 32 limited", true, false},
    };
    for (const Case& c : cases) {
        pltest::ChildProcess process;
        const HWND window = StartTarget(process, c.program, c.title, c.restricted);
        ASSERT_NE(nullptr, window) << Narrow(c.program) << " (the 64-bit target is built in the win64 tree)";
        if (c.restricted) {
            // The rights are as intended: the full query is refused.
            const HANDLE full = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process.Id());
            EXPECT_EQ(nullptr, full);
            if (full) CloseHandle(full);
        }
        DWORD thread = 0;
        EXPECT_EQ(c.is64, pl::IsWindowIn64BitProcess(window, &thread)) << Narrow(c.title);
        EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), thread);
        process.Terminate();
    }
}
#endif

// ---------------------------------------------------------------------------------------------------
// Window placement

TEST(WindowPlacement, RectanglesCentredInAnArea) {
    struct Case {
        RECT area;
        int width, height;
        RECT expected;
    };
    const Case cases[] = {
        {{0, 0, 1000, 700}, 101, 51, {450, 325, 551, 376}},
        {{0, 0, 1000, 700}, 100, 50, {450, 325, 550, 375}},
        {{-200, 100, 200, 301}, 40, 20, {-20, 190, 20, 210}},
        {{0, 0, 100, 100}, 300, 300, {-100, -100, 200, 200}},
    };
    for (const Case& c : cases) {
        const RECT rect = pl::CenterRectInArea(c.area, c.width, c.height);
        EXPECT_EQ(c.expected.left, rect.left);
        EXPECT_EQ(c.expected.top, rect.top);
        EXPECT_EQ(c.expected.right, rect.right);
        EXPECT_EQ(c.expected.bottom, rect.bottom);
    }
    RECT workArea = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0));
    const RECT centred = pl::GetCenteredWorkAreaRect(101, 51);
    const RECT expected = pl::CenterRectInArea(workArea, 101, 51);
    EXPECT_TRUE(EqualRect(&centred, &expected));
}

TEST(WindowPlacement, FocusWindowBehindTheForegroundWindow) {
    // Our own window in the foreground, with an edit control focused.
    const HWND own = CreateWindowExW(0, L"STATIC", L"focus test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100,
                                     nullptr, nullptr, nullptr, nullptr);
    const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, own, nullptr, nullptr,
                                      nullptr);
    SetForegroundWindow(own);
    SetFocus(edit);
    ASSERT_TRUE(pltest::PumpUntil([&] { return GetForegroundWindow() == own; }, 5000));
    bool sameThread = false, sameProcess = false;
    EXPECT_EQ(edit, pl::GetForegroundFocusWindow(&sameThread, &sameProcess));
    EXPECT_TRUE(sameThread);
    EXPECT_TRUE(sameProcess);

    // Another process's window: its own focus, and neither thread nor process is ours.
    pltest::ChildProcess process;
    const HWND target = StartTarget(process, pltest::TestBinFolder() + L"pl_target_window.exe", L"focus target", false);
    ASSERT_NE(nullptr, target);
    // The foreground moves before the target's thread has taken the focus: both are waited for.
    HWND focus = nullptr;
    ASSERT_TRUE(pltest::PumpUntil(
        [&] {
            focus = GetForegroundWindow() == target ? pl::GetForegroundFocusWindow(&sameThread, &sameProcess) : nullptr;
            return focus != nullptr;
        },
        5000));
    EXPECT_NE(nullptr, focus);
    EXPECT_EQ(target, GetAncestor(focus, GA_ROOT));
    EXPECT_FALSE(sameThread);
    EXPECT_FALSE(sameProcess);
    process.Terminate();
    DestroyWindow(own);
}

// ---------------------------------------------------------------------------------------------------
// The brokered registry write

std::vector<uint8_t> Dword(const std::u16string& name, uint32_t value) {
    return pl::BuildRegistryUpdateRequest(pl::RegistryValueKind::Dword, name, u"", value);
}
std::vector<uint8_t> Text(const std::u16string& name, const std::u16string& text) {
    return pl::BuildRegistryUpdateRequest(pl::RegistryValueKind::String, name, text, 0);
}

class BrokeredWriteTest : public ::testing::Test {
protected:
    void Receive(const std::vector<uint8_t>& packet, size_t size) {
        EXPECT_TRUE(pl::OnRegistryUpdateRequest(0x5678, static_cast<DWORD>(size), packet.data()));
    }
    void Receive(const std::vector<uint8_t>& packet) { Receive(packet, packet.size()); }

    ProductKeyScope key_;
    LogObserver observer_{GetCurrentProcessId()};
};

TEST_F(BrokeredWriteTest, AllowedValuesAreWrittenWithTheirTypes) {
    Receive(Dword(u"LanguageID", 2));
    Receive(Text(u"PLAutoCheck", u"No"));
    Receive(Dword(u"outlookcheckonsend", 0));
    DWORD number = 99;
    ASSERT_TRUE(ReadDword(L"LanguageID", number));
    EXPECT_EQ(2u, number);
    std::wstring text;
    ASSERT_TRUE(ReadString(L"PLAutoCheck", text));
    EXPECT_EQ(L"No", text);
    ASSERT_TRUE(ReadDword(L"OutlookCheckOnSend", number));
    EXPECT_EQ(0u, number);
}

TEST_F(BrokeredWriteTest, EverythingElseIsRefusedAndLogged) {
    Receive(Text(u"ProxyServer", u"10.1.2.3:8080"));
    Receive(Text(u"LanguageID", u"2"));
    Receive(Dword(u"ShortCutID", 115));
    std::wstring text;
    DWORD number = 0;
    EXPECT_FALSE(ReadString(L"ProxyServer", text));
    EXPECT_FALSE(ReadString(L"LanguageID", text));
    EXPECT_FALSE(ReadDword(L"ShortCutID", number));
    ASSERT_TRUE(observer_.WaitForCount(3, 5000));
    EXPECT_EQ(
        (std::vector<std::wstring>{
            L"Refused a brokered registry write of 'ProxyServer': not a value that a protected-mode process may write",
            L"Refused a brokered registry write of 'LanguageID': the value has another type",
            L"Refused a brokered registry write of 'ShortCutID': not a value that a protected-mode process may write"}),
        Messages(observer_));
    // Another packet kind is not a registry write.
    const std::vector<uint8_t> packet = Dword(u"LanguageID", 3);
    EXPECT_FALSE(pl::OnRegistryUpdateRequest(0x1234, static_cast<DWORD>(packet.size()), packet.data()));
    EXPECT_FALSE(ReadDword(L"LanguageID", number));
}

TEST_F(BrokeredWriteTest, IncompletePacketsWriteNothing) {
    const std::vector<uint8_t> dword = Dword(u"LanguageID", 4);
    const std::vector<uint8_t> text = Text(u"PLAutoCheck", u"Yes");
    Receive(dword, dword.size() - 1);  // the value does not fit
    Receive(text, text.size() - 2);    // the text has no terminator
    EXPECT_TRUE(pl::OnRegistryUpdateRequest(0x5678, 0, nullptr));
    DWORD number = 0;
    std::wstring value;
    EXPECT_FALSE(ReadDword(L"LanguageID", number));
    EXPECT_FALSE(ReadString(L"PLAutoCheck", value));
    ASSERT_TRUE(observer_.WaitForCount(3, 5000));
    EXPECT_EQ(L"Ignored a brokered registry write of 29 bytes that is not complete", Messages(observer_)[0]);
}

}  // namespace
