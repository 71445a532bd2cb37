// PLEnrichment.exe as a program: its start-up order read from the log records and from what the
// component stand-ins see when they are called, the windows it shows, the hand-over of a second start,
// a missing engine, missing or broken components, the shutdown with its dialog and its retries, the
// brokered registry write, and nothing left running at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PLEngine.h"
#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/resident/StartupSetting.h"
#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "common/core/ManagerPackets.h"
#include "common/framework/Window.h"
#include "common/wire/ReceivedPacket.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireHandle.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/httpserver/HttpStandInServer.h"
#include "testing/languageserver/win/LanguageServerOnHttp.h"
#include "testing/statobserver/StatObserver.h"
#include "tray/tests/ResidentProgram.h"

namespace {

using pl::ReadRegistryDword;
using pl::ReadRegistryString;
using pl::StoreRegistryString;
using pl::kDebugKey;
using pl::kProductKey;
using pl::kProfilesKey;
using pl::kUserIdValue;

using namespace traytest;
using namespace pl::wire;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(observer_.IsRunning()); }

    std::vector<std::wstring> Of(const ResidentProgram& program) const {
        return MessagesOf(observer_, program.ProcessId());
    }
    std::vector<std::wstring> All() const { return MessagesOf(observer_, 0); }
    bool WaitFor(const std::wstring& prefix, DWORD timeoutMs = 10000) {
        return observer_.WaitFor(
            [&](const ObservedLogRecord& record) { return record.message.compare(0, prefix.size(), prefix) == 0; },
            timeoutMs);
    }
    // Nothing of the folder runs any more.
    void ExpectNothingLeft(const ResidentProgram& program) {
        EXPECT_TRUE(pltest::PumpUntil([&] { return pltest::ProcessesInFolder(program.Path()).empty(); }, 10000))
            << pltest::ProcessesInFolder(program.Path()).size() << " processes of the folder still run";
    }

    ProductKeyScope key_;
    LogObserver observer_{0};
};

TEST_F(ProgramTest, StartsInOrderAndEndsInOrderLeavingNothingRunning) {
    ResidentProgram program(L"order");
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    ASSERT_TRUE(WaitFor(L"[tray64 double] started with ''", 30000));  // a 64-bit program's first start is slow
    EXPECT_TRUE(InOrder(Of(program), {
                                         L"Shortcut key = 'F2'",
                                         L"Start-up: the engine object is created",
                                         L"Start-up: the message filter admits",
                                         L"Start-up: the manager window",
                                         L"Start-up: the server proxy window",
                                         L"[hook double] InstallHook(0) sees manager=1 proxy=1 icon=0 title=0",
                                         L"Successfully installed global 32 bits keyboard hook",
                                         L"Start-up: the hidden editor (hr=0)",
                                         L"[mouse hook double] InstallHook() sees manager=1 proxy=1 icon=0 title=0",
                                         L"[capture double] created, sees manager=1 proxy=1 icon=0 title=0",
                                         L"Failed to create the OutlookSecurityManager with error 0x80040154",
                                         L"Failed to register osmax.ocx with error 0x8000007e!",
                                         L"Start-up: the manager is started (first use 1)",
                                         L"Dictionary = CTRL + right",
                                         L"Start-up: the tray icon is added",
                                         L"Start-up: the tray window is titled 'PlTrayWnd'",
                                     }));
    const std::vector<std::wstring> start = Of(program);
    const int proxy = IndexOf(start, L"Start-up: the server proxy window");
    ASSERT_GE(proxy, 0);
    EXPECT_NE(std::wstring::npos, start[proxy].find(L"(engine 1)"));

    // The windows, hidden, all of this process; the hidden editor among them.
    const DWORD id = program.ProcessId();
    const HWND tray = program.TrayWindow();
    ASSERT_NE(nullptr, tray);
    EXPECT_FALSE(IsWindowVisible(tray));
    EXPECT_EQ(nullptr, GetParent(tray));
    const HWND manager = program.ManagerWindow();
    ASSERT_NE(nullptr, manager);
    EXPECT_FALSE(IsWindowVisible(manager));
    EXPECT_EQ(manager, FindWindowW(nullptr, peer::kManagerTitle));
    EXPECT_NE(nullptr, ProcessWindow(id, peer::kServerProxyClass));
    EXPECT_NE(nullptr, ProcessWindow(id, peer::kSystemTrayClass));
    EXPECT_NE(nullptr, ProcessWindow(id, peer::kHtmlWindowClass, peer::kEditorTitle));
    // The hot key is taken by the program.
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, 0, VK_F2));
    // Its settings: the hot key written at the first start, the first use used up.
    DWORD value = 0;
    EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"ShortCutID", value));
    EXPECT_EQ(113u, value);
    EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"IsFirstUse", value));
    EXPECT_EQ(0u, value);

    observer_.Clear();
    EXPECT_EQ(1, program.CloseAndWait());
    EXPECT_TRUE(InOrder(All(), {
                                   L"[mouse hook double] UnInstallHook",
                                   L"[capture double] Stop",
                                   L"[capture double] released",
                                   L"[hook double] UnInstallHook",
                                   L"Successfully uninstalled global 32 bits keyboard hook",
                                   L"[tray64 double] set hook 0, 0",
                                   L"Waiting for the 64 bits tray process to terminate...",
                                   L"[tray64 double] close",
                               }));
    ExpectNothingLeft(program);
    EXPECT_EQ(nullptr, FindWindowW(nullptr, peer::kManagerTitle));
    EXPECT_EQ(nullptr, FindWindowW(peer::kServerProxyClass, nullptr));
    EXPECT_TRUE(RegisterHotKey(nullptr, 1, 0, VK_F2));
    UnregisterHotKey(nullptr, 1);

    // A second start is no first use.
    observer_.Clear();
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    EXPECT_GE(IndexOf(Of(program), L"Start-up: the manager is started (first use 0)"), 0);
    EXPECT_EQ(1, program.CloseAndWait());
    ExpectNothingLeft(program);
}

TEST_F(ProgramTest, ASecondStartHandsOverToTheFirstAndEndsWithZero) {
    ResidentProgram program(L"second");
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    pltest::ChildProcess second;
    ASSERT_TRUE(second.Start(program.Path() + L"PLEnrichment.exe"));
    DWORD exitCode = 99;
    ASSERT_TRUE(second.WaitForExit(20000, &exitCode));
    EXPECT_EQ(0u, exitCode);
    EXPECT_GE(IndexOf(MessagesOf(observer_, second.Id()), L"Another PLEnrichment is already running!"), 0);
    // The first opens the editor (its "Start writing") through its own text document handler, whose
    // client connects to the program's editor server.
    ASSERT_TRUE(WaitFor(L"Client connected with notify window"));
    EXPECT_TRUE(InOrder(Of(program), {L"Tray icon clicked", L"Client connected with notify window"}));
    EXPECT_EQ(1, program.CloseAndWait());
    ExpectNothingLeft(program);
}

TEST_F(ProgramTest, WithoutAnEngineOnlyTheIconAndTheKeyboardHookRemainAndTheHookGoesAtTheEnd) {
    Components components;
    components.engine = false;
    ResidentProgram program(L"noengine", components);
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    EXPECT_EQ(nullptr, program.ManagerWindow());
    EXPECT_EQ(nullptr, FindWindowW(nullptr, peer::kManagerTitle));
    EXPECT_EQ(nullptr, ProcessWindow(program.ProcessId(), peer::kServerProxyClass));
    EXPECT_NE(nullptr, ProcessWindow(program.ProcessId(), peer::kSystemTrayClass));
    const std::vector<std::wstring> start = Of(program);
    EXPECT_TRUE(
        InOrder(start, {L"CreateInstance for class '{73DBFB7C-D761-4CE9-8477-13ECF99D3D09}' has failed (hr=0x80040154)",
                        L"[hook double] InstallHook(0) sees manager=0 proxy=0", L"Start-up: the tray icon is added"}));
    EXPECT_EQ(-1, IndexOf(start, L"[mouse hook double]"));
    EXPECT_EQ(-1, IndexOf(start, L"[capture double]"));
    EXPECT_TRUE(RegisterHotKey(nullptr, 1, 0, VK_F2)) << "no hot key without the manager";
    UnregisterHotKey(nullptr, 1);

    observer_.Clear();
    EXPECT_EQ(1, program.CloseAndWait());
    // The keyboard hook went in before the manager started, so it also goes without one.
    EXPECT_GE(IndexOf(All(), L"[hook double] UnInstallHook"), 0);
    ExpectNothingLeft(program);
}

struct ComponentCase {
    const char* name;
    Components components;
    std::vector<std::wstring> expected;  // in this order, from the program
    std::vector<std::wstring> absent;
};

TEST_F(ProgramTest, MissingOrBrokenComponentsTakeTheirLoggedPath) {
    std::vector<ComponentCase> cases;
    auto with = [](void (*change)(Components&)) {
        Components components;
        change(components);
        return components;
    };
    cases.push_back({"no keyboard hook",
                     with([](Components& c) { c.keyboardHook.clear(); }),
                     {L"Failed to install hook from module '%Hookwire.dll' with last error 126"},
                     {L"[hook double]"}});
    cases.push_back({"keyboard hook without InstallHook",
                     with([](Components& c) { c.keyboardHook = L"pl_hook_double_no_install.dll"; }),
                     {L"Failed to get proc address of 'InstallHook' with last error 127"},
                     {L"Successfully installed"}});
    cases.push_back({"no mouse hook",
                     with([](Components& c) { c.mouseHook.clear(); }),
                     {L"Failed to install mouse hook from module '%PLMouseHook.dll' with last error 126"},
                     {L"[mouse hook double]"}});
    cases.push_back({"no capture component",
                     with([](Components& c) { c.capture.clear(); }),
                     {L"Failed to load module '%PickTextX' with last error 126",
                      L"CreateInstance for module 'PickTextX' and class '{CF0365E7-BF0E-4944-80E3-8B0227FDEE0E}' has "
                      L"failed (hr=0x80040154)"},
                     {}});
    cases.push_back(
        {"capture component without DllGetClassObject",
         with([](Components& c) { c.capture = L"pl_capture_double_no_class_object.dll"; }),
         {L"CreateInstance for module 'PickTextX' and class '{CF0365E7-BF0E-4944-80E3-8B0227FDEE0E}' has failed"},
         {L"Failed create class from module", L"Failed to load module"}});
    cases.push_back({"capture component without the class",
                     with([](Components& c) { c.capture = L"pl_capture_double_class_fails.dll"; }),
                     {L"Failed create class from module '%PickTextX' (hr=0x80040111)",
                      L"CreateInstance for module 'PickTextX' and class"},
                     {}});
    cases.push_back({"no 64-bit companion",
                     with([](Components& c) { c.tray64.clear(); }),
                     {L"Failed to create the 64 bits tray process with last error 2"},
                     {L"[tray64 double]"}});
    for (const ComponentCase& c : cases) {
        SCOPED_TRACE(c.name);
        observer_.Clear();
        ResidentProgram program(L"components", c.components);
        ASSERT_TRUE(program.StartAndWaitUntilReady());
        std::vector<std::wstring> expected;
        for (std::wstring text : c.expected) {
            const size_t folder = text.find(L'%');
            if (folder != std::wstring::npos) text.replace(folder, 1, program.Path());
            expected.push_back(text);
        }
        EXPECT_TRUE(InOrder(Of(program), expected));
        for (const std::wstring& text : c.absent) EXPECT_EQ(-1, IndexOf(All(), text)) << Narrow(text);
        // It runs on without the component, and still ends in order.
        EXPECT_EQ(1, program.CloseAndWait());
        ExpectNothingLeft(program);
    }
}

TEST_F(ProgramTest, AHookThatDoesNotInstallIsNotKeptLoadedAndIsTriedAgain) {
    Components components;
    components.keyboardHook = L"pl_hook_double_fails.dll";
    ResidentProgram program(L"hookfails", components);
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    EXPECT_GE(
        IndexOf(Of(program), L"The 32 bits keyboard hook was not installed (last error 5); its library is unloaded"),
        0);
    EXPECT_EQ(1, CountOf(Of(program), L"[hook double] InstallHook(0)"));
    // The switch back to the 32-bit hook (as the hook asks for after a 64-bit target) loads it again.
    PostMessageW(program.ManagerWindow(), manager::WM_PL_SWITCH_HOOK_BITNESS, 0, 0);
    ASSERT_TRUE(pltest::PumpUntil([&] { return CountOf(Of(program), L"[hook double] InstallHook(0)") == 2; }, 10000))
        << "a loaded library was taken for an installed hook";
    EXPECT_EQ(1, program.CloseAndWait());
    ExpectNothingLeft(program);
}

struct BoxSeen {
    std::wstring caption;
    std::wstring text;
    bool pressed = false;
};

DWORD WINAPI PressBox(void* context) {
    BoxSeen* seen = static_cast<BoxSeen*>(context);
    const HWND box = pltest::FindDialogByCaption(seen->caption, 20000);
    if (!box) return 0;
    seen->text = pltest::ReadDialogText(box);
    seen->pressed = pltest::PressDialogButton(box, IDOK);
    return 0;
}

TEST_F(ProgramTest, AMouseHookThatDoesNotInstallIsTheOneFailureShownToTheUser) {
    Components components;
    components.mouseHook = L"pl_mousehook_double_fails.dll";
    ResidentProgram program(L"mousefails", components);
    BoxSeen seen;
    seen.caption = L"Penlark";
    const HANDLE watcher = CreateThread(nullptr, 0, &PressBox, &seen, 0, nullptr);
    ASSERT_TRUE(program.StartAndWaitUntilReady(30000));
    WaitForSingleObject(watcher, 20000);
    CloseHandle(watcher);
    EXPECT_TRUE(seen.pressed);
    EXPECT_EQ(0u, seen.text.find(L"Unexpected Penlark dictionary key failure (error 5, instance=0x400000, version="))
        << Narrow(seen.text);
    EXPECT_NE(std::wstring::npos, seen.text.find(L"). Please contact support"));
    EXPECT_EQ(1, program.CloseAndWait());
    ExpectNothingLeft(program);
}

LRESULT CALLBACK CompanionStandIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == tray64::WM_PL_TRAY64_SET_HOOK) return 1;
    if (message == WM_CLOSE) return 0;  // a companion that does not end
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(ProgramTest, ACompanionAlreadyRunningIsNotStartedAgainAndOneThatDoesNotEndIsWaitedForBounded) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = CompanionStandIn;
    windowClass.lpszClassName = L"PLTray64StandIn";
    RegisterClassW(&windowClass);
    const HWND companion = CreateWindowExW(0, windowClass.lpszClassName, peer::kTray64Title, 0, 0, 0, 0, 0, nullptr,
                                           nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, companion);
    ResidentProgram program(L"tray64running");
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    EXPECT_GE(IndexOf(Of(program), L"Failed to launch 'PLTray64.exe' - already running"), 0);
    EXPECT_EQ(-1, IndexOf(All(), L"[tray64 double] started"));
    EXPECT_EQ(1, program.CloseAndWait());
    EXPECT_TRUE(InOrder(Of(program), {L"Waiting for the 64 bits tray process to terminate...",
                                      L"Timeout occured while waiting for PLTray64 process to terminate!"}));
    DestroyWindow(companion);
    ExpectNothingLeft(program);
}

TEST_F(ProgramTest, TheSecurityManagerIsRegisteredFromTheProgramFolderWhenItCannotBeCreated) {
    Components components;
    components.securityManager = true;
    ResidentProgram program(L"osm", components);
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    EXPECT_TRUE(InOrder(Of(program),
                        {L"Failed to create the OutlookSecurityManager with error 0x80040154 - trying to reregister it",
                         L"[security manager double] DllRegisterServer", L"[secman double] DllRegisterServer",
                         L"Start-up: the manager is started"}));
    EXPECT_EQ(-1, IndexOf(Of(program), L"Failed to register"));
    EXPECT_EQ(1, program.CloseAndWait());
    // The registration is taken out again with the folder.
    program.Folder().RegisterServer(L"osmax.ocx");
    ExpectNothingLeft(program);
}

void SetLoggerOnStartup() {
    HKEY debug = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kDebugKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &debug, nullptr);
    const DWORD on = 1;
    RegSetValueExW(debug, L"LoggerOnStartup", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(debug);
}

int CountWindowsOfClass(const wchar_t* className) {
    int count = 0;
    for (HWND window = FindWindowW(className, nullptr); window;
         window = FindWindowExW(nullptr, window, className, nullptr)) {
        ++count;
    }
    return count;
}

TEST_F(ProgramTest, NoSecondLogViewerStartsWhileOneRuns) {
    SetLoggerOnStartup();
    Components components;
    components.logger = true;
    ResidentProgram program(L"logger-running", components);
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    EXPECT_EQ(1, CountWindowsOfClass(peer::kLoggerClass));  // this test's observer
    EXPECT_EQ(1, program.CloseAndWait());
    ExpectNothingLeft(program);
}

// Without a viewer (so without an observer of the records).
TEST(LoggerOnStartupTest, TheLogViewerOfTheProgramFolderStartsWhenAsked) {
    ProductKeyScope key;
    SetLoggerOnStartup();
    Components components;
    components.logger = true;
    ResidentProgram program(L"logger", components);
    ASSERT_EQ(nullptr, FindWindowW(peer::kLoggerClass, nullptr));
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    HWND viewer = nullptr;
    ASSERT_TRUE(pltest::PumpUntil(
        [&] {
            for (DWORD id : pltest::ProcessesInFolder(program.Path())) {
                if (id == program.ProcessId()) continue;
                if ((viewer = ProcessWindow(id, peer::kLoggerClass))) return true;
            }
            return false;
        },
        20000))
        << "no PLLogger.exe of the program folder";
    EXPECT_EQ(1, program.CloseAndWait());
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(pltest::PumpUntil([&] { return pltest::ProcessesInFolder(program.Path()).empty(); }, 20000));
}

TEST(LoggerOnStartupTest, AMissingLogViewerIsIgnoredWithoutABox) {
    ProductKeyScope key;
    SetLoggerOnStartup();
    ResidentProgram program(L"nologger");  // no PLLogger.exe in the folder
    // A box of the shell would hold the start before the tray window gets its title.
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    EXPECT_EQ(nullptr, FindWindowW(peer::kLoggerClass, nullptr));
    EXPECT_EQ(1, program.CloseAndWait());
    EXPECT_TRUE(pltest::PumpUntil([&] { return pltest::ProcessesInFolder(program.Path()).empty(); }, 20000));
}

// ---------------------------------------------------------------------------------------------------
// Shutdown

struct DialogScript {
    bool toggle = false;
    int button = IDOK;
    bool found = false;
    int dialogs = 0;  // how many "Penlark Enrichment" dialogs were open once it appeared
    HWND dialog = nullptr;
    HANDLE thread = nullptr;
};

BOOL CALLBACK CountCloseDialogs(HWND window, LPARAM count) {
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    if (IsWindowVisible(window) && lstrcmpW(caption, L"Penlark Enrichment") == 0) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

DWORD WINAPI DriveDialog(void* context) {
    DialogScript* script = static_cast<DialogScript*>(context);
    const HWND dialog = pltest::FindDialogByCaption(L"Penlark Enrichment", 20000);
    if (!dialog) return 0;
    script->found = true;
    script->dialog = dialog;
    // A repeated shutdown command while the dialog is up opens no second one.
    // Sent rather than posted, so it has been handled when the send returns; a second dialog would hold
    // the send until its time-out and be counted below.
    const HWND tray = FindWindowW(peer::kTrayClass, peer::kTrayTitle);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(tray, WM_COMMAND, tray::kCommandShutdown, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    EnumWindows(&CountCloseDialogs, reinterpret_cast<LPARAM>(&script->dialogs));
    // Tick and press without simulated mouse clicks: a click goes through the button's mouse capture,
    // which the parallel tests' input can take away, and the press is then silently lost.
    if (script->toggle) {
        const HWND box = GetDlgItem(dialog, 1033);
        DWORD_PTR state = 0;
        SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
        SendMessageTimeoutW(box, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0,
                            SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    pltest::PressDialogButton(dialog, script->button, pltest::PressMethod::Command);
    return 0;
}

void StartDialog(DialogScript& script) { script.thread = CreateThread(nullptr, 0, &DriveDialog, &script, 0, nullptr); }

void FinishDialog(DialogScript& script) {
    pltest::PumpUntil([&] { return WaitForSingleObject(script.thread, 0) == WAIT_OBJECT_0; }, 30000);
    CloseHandle(script.thread);
}

TEST_F(ProgramTest, TheShutdownCommandAsksFirstAndOkEndsTheProgramWithTheChangedStartSetting) {
    ResidentProgram program(L"dialog");
    StoreRegistryString(HKEY_CURRENT_USER, kProductKey, L"LoadOnStart", L"No");
    const std::wstring shortcut = pl::GetStartupShortcutPath();
    DeleteFileW(shortcut.c_str());
    ASSERT_TRUE(program.StartAndWaitUntilReady());

    // Cancel: nothing changes, the program runs on.
    DialogScript cancel;
    cancel.toggle = true;
    cancel.button = IDCANCEL;
    StartDialog(cancel);
    PostMessageW(program.TrayWindow(), WM_COMMAND, tray::kCommandShutdown, 0);
    FinishDialog(cancel);
    ASSERT_TRUE(cancel.found);
    EXPECT_EQ(1, cancel.dialogs);
    // The next script must not find this dialog on its way out.
    ASSERT_TRUE(pltest::WaitForWindowToClose(cancel.dialog, 10000));
    EXPECT_TRUE(program.Process().Running());
    std::wstring value;
    ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kProductKey, L"LoadOnStart", value));
    EXPECT_EQ(L"No", value);

    // OK with the box ticked: "Yes", the shortcut to this folder's program, then the end.
    DialogScript ok;
    ok.toggle = true;
    StartDialog(ok);
    PostMessageW(program.TrayWindow(), WM_COMMAND, tray::kCommandShutdown, 0);
    FinishDialog(ok);
    ASSERT_TRUE(ok.found);
    EXPECT_EQ(1, program.WaitForExit());
    ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kProductKey, L"LoadOnStart", value));
    EXPECT_EQ(L"Yes", value);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(shortcut.c_str()));
    DeleteFileW(shortcut.c_str());
    ExpectNothingLeft(program);
}

TEST_F(ProgramTest, ASystemWindowThatStaysOpenIsAskedFiveTimesMoreThenTheProgramEndsAnyway) {
    ResidentProgram program(L"retries");
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    pltest::ChildProcess stubborn;
    ASSERT_TRUE(stubborn.Start(pltest::TestBinFolder() + L"pl_target_window.exe", L"\"stubborn html\" html-stubborn"));
    ASSERT_TRUE(WaitFor(L"[target stubborn html] ready"));
    observer_.Clear();
    const DWORD start = GetTickCount();
    EXPECT_EQ(1, program.CloseAndWait());
    const DWORD elapsed = GetTickCount() - start;
    const std::vector<std::wstring> records = All();
    // Asked at the shutdown, at each of the five retries, and once more by the clean-up at the end.
    EXPECT_EQ(7, CountOf(records, L"[target stubborn html] close request 1"));
    EXPECT_EQ(7, CountOf(records, L"Penlark window (hwnd = "));
    EXPECT_TRUE(InOrder(records, {L"Penlark window is still open after 5 retried. Forcing shutdown!",
                                  // the manager's clean-up comes after the loop, as the tray object goes
                                  L"[mouse hook double] UnInstallHook", L"[hook double] UnInstallHook"}));
    EXPECT_GE(elapsed, 1400u);  // five rounds 300 ms apart
    stubborn.Terminate();
    ExpectNothingLeft(program);
}

TEST_F(ProgramTest, ASystemWindowThatClosesLetsTheNextRoundEndTheProgram) {
    ResidentProgram program(L"closes");
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    pltest::ChildProcess closing;
    ASSERT_TRUE(closing.Start(pltest::TestBinFolder() + L"pl_target_window.exe", L"\"closing html\" html-closes"));
    ASSERT_TRUE(WaitFor(L"[target closing html] ready"));
    observer_.Clear();
    EXPECT_EQ(1, program.CloseAndWait());
    EXPECT_EQ(1, CountOf(All(), L"[target closing html] close request 1"));
    EXPECT_EQ(-1, IndexOf(All(), L"Penlark window is still open after"));
    ExpectNothingLeft(program);
}

TEST_F(ProgramTest, ACloseRequestOfTheSystemTakesTheOrderlyWayToo) {
    // A task manager's "end task" or the end of the session sends WM_CLOSE to the tray window.
    ResidentProgram program(L"wmclose");
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    observer_.Clear();
    PostMessageW(program.TrayWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(1, program.WaitForExit());
    EXPECT_TRUE(InOrder(All(), {L"[mouse hook double] UnInstallHook", L"[hook double] UnInstallHook"}));
    ExpectNothingLeft(program);
}

TEST_F(ProgramTest, UsageEventsOfTheStartTheStartWritingCommandAndTheEnd) {
    StatObserver statistics;
    ASSERT_NE(nullptr, statistics.Window());
    ResidentProgram program(L"statistics");
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    ASSERT_TRUE(statistics.WaitForRecords(1, 10000));
    PostMessageW(program.TrayWindow(), WM_COMMAND, tray::kCommandStartWriting, 0);
    ASSERT_TRUE(statistics.WaitForRecords(2, 10000));
    EXPECT_EQ(1, program.CloseAndWait());
    ASSERT_TRUE(statistics.WaitForRecords(3, 10000));
    EXPECT_EQ((std::vector<std::string>{"Proxy:No", "Process:PLEnrichment", "texit"}), statistics.Events());
    ExpectNothingLeft(program);
}

TEST_F(ProgramTest, InTranslatorModeTheDictionaryModeWindowIsOpenForTheWholeRun) {
    // The machine's setting, removed again at the end.
    struct MachineValue {
        MachineValue() {
            HKEY key = nullptr;
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
            const DWORD on = 1;
            if (key) RegSetValueExW(key, L"IsBundledTranslator", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
            if (key) RegCloseKey(key);
        }
        ~MachineValue() { pl::DeleteRegistryValue(HKEY_LOCAL_MACHINE, kProductKey, L"IsBundledTranslator"); }
    } translator;
    ResidentProgram program(L"translator");
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    ASSERT_TRUE(WaitFor(L"Start-up: the dictionary-mode window (hr=0)"));
    const HWND window = pltest::WaitForProcessWindow(program.ProcessId(), L"Penlark class", L"Penlark Dictionary", 10000);
    ASSERT_NE(nullptr, window);
    // The system's close only saves its rectangle: the window stays.
    SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    EXPECT_TRUE(IsWindow(window));
    DWORD left = 0;
    EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark\\DictionaryDlg", L"left", left));
    EXPECT_EQ(1, program.CloseAndWait());
    EXPECT_FALSE(IsWindow(window));
    ExpectNothingLeft(program);
}

// ---------------------------------------------------------------------------------------------------
// The brokered registry write

TEST_F(ProgramTest, ABrowserInProtectedModeWritesOnlyTheAllowedValuesThroughTheProgram) {
    ResidentProgram program(L"brokered");
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    for (const wchar_t* arguments :
         {L"D LanguageID 2", L"S PLAutoCheck Yes", L"S ProxyServer 10.9.9.9:80", L"S LanguageID 3"}) {
        pltest::ChildProcess writer;
        ASSERT_TRUE(writer.Start(pltest::TestBinFolder() + L"pl_brokered_writer.exe", arguments));
        DWORD exitCode = 99;
        ASSERT_TRUE(writer.WaitForExit(10000, &exitCode));
        EXPECT_EQ(0u, exitCode) << "the manager window took the packet";
    }
    DWORD language = 0;
    EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"LanguageID", language));
    EXPECT_EQ(2u, language);
    std::wstring text;
    EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kProductKey, L"PLAutoCheck", text));
    EXPECT_EQ(L"Yes", text);
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kProductKey, L"ProxyServer", text));
    EXPECT_TRUE(
        InOrder(Of(program), {L"Refused a brokered registry write of 'ProxyServer'",
                              L"Refused a brokered registry write of 'LanguageID': the value has another type"}));
    EXPECT_EQ(1, program.CloseAndWait());
    ExpectNothingLeft(program);
}

// ---------------------------------------------------------------------------------------------------
// The icon as the notification area shows it

// The right end of the taskbar, where the notification area draws the program's icon, as pixels.
std::vector<BYTE> NotificationAreaPixels() {
    std::vector<BYTE> pixels;
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT rect = {};
    if (!taskbar || !GetWindowRect(taskbar, &rect)) return pixels;
    const int width = 48, height = rect.bottom - rect.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.right - width, rect.top, SRCCOPY);
    GdiFlush();
    pixels.assign(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + width * height * 4);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST_F(ProgramTest, TheIconAnimatesInTheNotificationAreaWhileARealRequestRuns) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    SetCursorPos(10, 10);  // no tooltip over the icon
    pltest::LanguageServerOnHttp server;
    ASSERT_TRUE(server.Start());
    ResidentProgram program(L"busy");
    ASSERT_TRUE(program.Folder().WriteSettings(L"http://127.0.0.1", server.Port()));
    StoreRegistryString(HKEY_CURRENT_USER, kProductKey, kUserIdValue, L"U-8");
    HKEY profiles = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kProfilesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &profiles, nullptr);
    const DWORD general = 998;
    RegSetValueExW(profiles, L"General", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&general), sizeof general);
    RegCloseKey(profiles);
    ASSERT_TRUE(program.StartAndWaitUntilReady());

    std::vector<BYTE> idle;
    ASSERT_TRUE(pltest::PumpUntil(
        [&] {
            const std::vector<BYTE> before = NotificationAreaPixels();
            Sleep(200);
            idle = NotificationAreaPixels();
            return !idle.empty() && idle == before;  // the icon is in and steady
        },
        10000));

    // A check request of another engine object (as an application's own editor would make): the engine
    // tells the resident program's manager window, which hands it to the tray.
    pltest::LanguageReply slow;
    server.QueueReply(u'v', slow.After(2000));
    pl::ComPtr<IEnrichment> engine;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Enrichment, nullptr, CLSCTX_ALL, IID_IEnrichment, engine.OutVoid()));
    pl::Bstr text(L"Teh cat ate a apple");
    LONG sent = 0;
    ASSERT_EQ(S_OK, engine->SendTextToServer(text.Get(), 0, 1, 0, &sent));

    std::vector<std::vector<BYTE>> frames;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 1500) {
        pltest::PumpUntil([] { return false; }, 40);
        const std::vector<BYTE> now = NotificationAreaPixels();
        if (now != idle && (frames.empty() || frames.back() != now)) frames.push_back(now);
    }
    EXPECT_GE(frames.size(), 4u) << "the icon did not change its picture while the request ran";
    // The answer comes: the idle picture returns.
    EXPECT_TRUE(pltest::PumpUntil([&] { return NotificationAreaPixels() == idle; }, 15000));
    // One check ('v'); the program's own profile query of its start goes to the same server.
    size_t checks = 0;
    for (const pl::ServerRequest& request : server.Requests()) checks += request.letter == u'v';
    EXPECT_EQ(1u, checks);
    engine->Reset();
    engine.Reset();
    EXPECT_EQ(1, program.CloseAndWait());
    ExpectNothingLeft(program);
    CoUninitialize();
}

// The e-mail dialog's window: keeps the result packets it is sent (a peer passes its own on).
class ResultWindow : public pl::WindowBase {
public:
    std::vector<pl::EmailCheckResult> results;

    ResultWindow() {
        RegisterWindowClass(L"PLProgramTestResults");
        Create(L"PLProgramTestResults", L"", WS_POPUP);
    }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message != WM_COPYDATA) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        const pl::CopyDataPacket packet = pl::ReceivedPacket(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        pl::EmailCheckResult read;
        result = packet.Kind() == emaildialog::PLCD_EMAIL_CHECK_RESULT &&
                 pl::ReadEmailCheckResult(packet.ReceivedBytes().data(), packet.ReceivedSize(), read);
        if (result) results.push_back(read);
        return true;
    }
};

// The dialog's request from a peer of that bitness; its exit code (the answer, plus 16 without a result).
int EmailCheckFromPeer(int bits, HWND report, const std::wstring& url) {
    pltest::ChildProcess peer;
    const std::wstring program = (bits == 64 ? pltest::Win64BinFolder() : pltest::TestBinFolder()) + L"pl_mailbox_peer.exe";
    if (!peer.Start(program, L"email " + std::to_wstring(pl::HandleToWire(report)) + L" OutlookMail 3000 " + url)) {
        return -1;
    }
    DWORD code = 0;
    return peer.WaitForExit(40000, &code) ? static_cast<int>(code) : -1;
}

TEST_F(ProgramTest, TheEmailCheckAsksOnlyTheConfiguredSummaryPageAndAnswersTheDialogOfEachBitness) {
    pltest::HttpStandInServer server;
    ASSERT_TRUE(server.Start());
    server.SetAnswer("/client/PHPClient/summary.html", pltest::HttpScriptedAnswer::Text(200, "<html>fine</html>"));
    ResidentProgram program(L"email");
    ASSERT_TRUE(program.Folder().WriteSettings(L"http://127.0.0.1", server.Port()));
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    ResultWindow dialog;

    // The dialog names the maker's web server; the request goes to the configured one.
    const std::wstring summary = L"http://www.penlark.com/client/PHPClient/summary.html?serial=U-7&text=a%26b";
    for (int bits : {32, 64}) {
        SCOPED_TRACE(bits);
        dialog.results.clear();
        ASSERT_EQ(1, EmailCheckFromPeer(bits, dialog.Handle(), summary));
        ASSERT_EQ(1u, dialog.results.size());
        EXPECT_EQ(0, dialog.results[0].result);
        EXPECT_EQ(u"<html>fine</html>", dialog.results[0].answer);
    }
    // The program's own periodic requests of its start go to the same server: only the summary page's
    // requests are the e-mail check's.
    const auto summaryRequests = [&server] {
        std::vector<pltest::HttpRecordedRequest> found;
        for (const pltest::HttpRecordedRequest& request : server.Requests()) {
            if (request.path == "/client/PHPClient/summary.html") found.push_back(request);
        }
        return found;
    };
    const std::vector<pltest::HttpRecordedRequest> requests = summaryRequests();
    ASSERT_EQ(2u, requests.size());
    for (const pltest::HttpRecordedRequest& request : requests) {
        EXPECT_EQ("/client/PHPClient/summary.html", request.path);
        EXPECT_EQ("serial=U-7&text=a%26b", request.query);
    }

    // Any other page is not asked; the dialog hears at once that the address was refused.
    dialog.results.clear();
    EXPECT_EQ(0, EmailCheckFromPeer(64, dialog.Handle(), L"http://www.penlark.com/client/other.php?serial=1"));
    ASSERT_EQ(1u, dialog.results.size());
    EXPECT_EQ(3, dialog.results[0].result);
    EXPECT_EQ(2u, summaryRequests().size());
    for (const pltest::HttpRecordedRequest& request : server.Requests()) EXPECT_NE("/client/other.php", request.path);

    // A failed request: its result (the kit transport, the default, reports every failure as 2), and no
    // answer text.
    server.SetAnswer("/client/PHPClient/summary.html", pltest::HttpScriptedAnswer::Text(500, "broken"));
    dialog.results.clear();
    EXPECT_EQ(1, EmailCheckFromPeer(32, dialog.Handle(), summary));
    ASSERT_EQ(1u, dialog.results.size());
    EXPECT_EQ(2, dialog.results[0].result);
    EXPECT_EQ(u"", dialog.results[0].answer);

    EXPECT_EQ(1, program.CloseAndWait());
    ExpectNothingLeft(program);
}

// The auto-check notifier end to end: a typed sentence reaches the manager as the hook sends it, the
// stand-in server answers, the popup comes up at the bottom right, and its click starts a check of the
// window the user typed in (here the test's own window, in front), as the hot key would.
TEST_F(ProgramTest, ATypedSlipShowsTheNotifierWhoseClickStartsACheckOfTheWindowTypedIn) {
    pltest::LanguageServerOnHttp server;
    ASSERT_TRUE(server.Start());
    ResidentProgram program(L"notifier");
    ASSERT_TRUE(program.Folder().WriteSettings(L"http://127.0.0.1", server.Port()));
    StoreRegistryString(HKEY_CURRENT_USER, kProductKey, L"PLAutoCheck", L"Yes");
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    const HWND manager = program.ManagerWindow();
    ASSERT_NE(nullptr, manager);

    const HWND typedIn = CreateWindowExW(0, L"EDIT", L"typed in", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                         nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, typedIn);
    SetForegroundWindow(typedIn);
    SetFocus(typedIn);
    const auto popup = [&program] { return ProcessWindow(program.ProcessId(), nullptr, L"Penlark Notifier"); };
    // Pumped while waiting: the program gives the focus to this thread's window with its input attached.
    const auto logged = [&](const std::wstring& prefix, size_t from) {
        return pltest::PumpUntil([&] { return IndexOf(Of(program), prefix, static_cast<int>(from)) >= 0; }, 15000);
    };

    // A sentence without a slip: nothing to show.
    pl::CopyDataReply reply =
        pl::SendCopyDataString(manager, typedIn, manager::PLCD_NOTIFIER_SENTENCE, L"There is one here.", 5000);
    ASSERT_TRUE(reply.delivered);
    EXPECT_EQ(1, reply.result);
    ASSERT_TRUE(logged(L"Notifier: Text is OK", 0));
    EXPECT_EQ(nullptr, popup());

    // The slip: the hint comes up in its popup, layered and topmost. (The HTML window keeps a window
    // off-screen until its page is complete, which under Wine it never is: only its size is checked.)
    reply = pl::SendCopyDataString(manager, typedIn, manager::PLCD_NOTIFIER_SENTENCE, L"I think their is one.", 5000);
    ASSERT_TRUE(reply.delivered);
    HWND shown = nullptr;
    ASSERT_TRUE(pltest::PumpUntil([&] { return (shown = popup()) != nullptr; }, 15000));
    RECT rect = {};
    GetWindowRect(shown, &rect);
    EXPECT_EQ(260, rect.right - rect.left);
    EXPECT_EQ(153, rect.bottom - rect.top);
    EXPECT_TRUE(GetWindowLongW(shown, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(pltest::PumpUntil([&] { return (GetWindowLongW(shown, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }, 5000));
    // The sentence went once each, as typed.
    size_t sentences = 0;
    for (const pltest::SideRequest& request : server.SideRequests()) {
        sentences += request.body == "sentence=I+think+their+is+one.";
    }
    EXPECT_EQ(1u, sentences);

    // The mouse over the page holds the popup at full opacity; out of it, back to the shown alpha.
    const auto alphaIs = [&shown](BYTE expected) {
        return pltest::PumpUntil(
            [&] {
                BYTE alpha = 0;
                DWORD flags = 0;
                return GetLayeredWindowAttributes(shown, nullptr, &alpha, &flags) && alpha == expected;
            },
            5000);
    };
    ASSERT_TRUE(PostMessageW(manager, manager::WM_PL_NOTIFIER_MOUSE_OVER, 0, 0));
    EXPECT_TRUE(alphaIs(255));
    ASSERT_TRUE(PostMessageW(manager, manager::WM_PL_NOTIFIER_MOUSE_OUT, 0, 0));
    EXPECT_TRUE(alphaIs(215));

    // The page's click (as its window reports it): the typed-in window is asked for its text.
    const size_t before = Of(program).size();
    ASSERT_TRUE(PostMessageW(manager, manager::WM_PL_NOTIFIER_CLICKED, 0, 0));
    ASSERT_TRUE(logged(L"PL received on foreground window", before));

    DestroyWindow(typedIn);
    EXPECT_EQ(1, program.CloseAndWait());
    ExpectNothingLeft(program);
}

}  // namespace
