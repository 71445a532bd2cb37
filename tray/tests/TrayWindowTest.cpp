// The tray's pieces in this process: the notification icon's record and clicks, the busy animation
// driven by a real request of the engine to the stand-in language server, the menu and its texts, the
// shutdown dialog, the second instance's hand-over and the shutdown's request to other processes'
// system windows.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PLEngine.h"
#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Registrar.h"
#include "common/framework/Window.h"
#include "common/resident/StartupSetting.h"
#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/languageserver/win/LanguageServerOnHttp.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/support/Narrow.h"
#include "tray/BusyAnimation.h"
#include "tray/CloseAppDlg.h"
#include "tray/StartupServices.h"
#include "tray/SystemTray.h"
#include "tray/SystemWindowCloser.h"
#include "tray/TrayMenu.h"
#include "tray/TrayResources.h"
#include "tray/tests/NotifyIconRecorder.h"

namespace {

using pl::DeleteRegistryValue;
using pl::ReadRegistryString;
using pl::StoreRegistryDword;
using pl::StoreRegistryString;
using pl::kProductKey;
using pl::kProfilesKey;
using pl::kUserIdValue;

using namespace pl::wire;
using pltest::Narrow;
using traytest::NotifyIconCall;
using traytest::NotifyIconRecorder;

void ResetProductKey() {
    pl::DeleteRegistryTree(HKEY_CURRENT_USER, kProductKey);
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (key) RegCloseKey(key);
}

void StoreDword(const wchar_t* name, DWORD value) { StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, name, value); }

// A window of this thread that keeps what it is sent or posted.
class RecordingWindow : public pl::WindowBase {
public:
    explicit RecordingWindow(const wchar_t* title = L"") {
        RegisterWindowClass(L"PLTrayTestRecorder");
        Create(L"PLTrayTestRecorder", title, WS_POPUP);
    }
    std::vector<std::pair<UINT, WPARAM>> messages;
    std::function<bool(UINT, WPARAM, LPARAM)> handler;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_COMMAND || message == WM_NULL || message >= WM_USER) messages.push_back({message, wParam});
        if (handler && handler(message, wParam, lParam)) {
            result = 1;
            return true;
        }
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ResetProductKey();
    }
    void TearDown() override {
        pl::DeleteRegistryTree(HKEY_CURRENT_USER, kProductKey);
        CoUninitialize();
    }
};

// ---------------------------------------------------------------------------------------------------
// The notification icon

TEST_F(TrayTest, IconRecordAsTheShellGetsIt) {
    NotifyIconRecorder recorder;
    RecordingWindow owner;
    {
        pl::SystemTray tray;
        const HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, tray::kCommandStartWriting, L"first");
        ASSERT_TRUE(
            tray.AddIcon(owner.Handle(), menu, L"Penlark\nClick F2 inside any text box", pl::LoadTrayIcon(IDI_TRAY)));
        ASSERT_EQ(1u, recorder.Calls().size());
        const NotifyIconCall add = recorder.Calls()[0];
        EXPECT_EQ(static_cast<DWORD>(NIM_ADD), add.message);
        // The Windows XP form: with the guid field, without the balloon icon.
        EXPECT_EQ(FIELD_OFFSET(NOTIFYICONDATAW, guidItem) + sizeof(GUID), add.size);
        EXPECT_EQ(952u, add.size);
        EXPECT_EQ(1u, add.id);
        EXPECT_EQ(static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP), add.flags);
        EXPECT_EQ(1034u, add.callbackMessage);
        EXPECT_TRUE(add.iconValid);
        EXPECT_EQ(L"Penlark\nClick F2 inside any text box", add.tip);
        EXPECT_EQ(tray.Window(), add.window);
        EXPECT_EQ(tray.Window(), FindWindowW(L"PLSYSTEMTRAY", nullptr));

        // A restarted shell announces itself: the icon goes in again.
        SendMessageW(tray.Window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        ASSERT_EQ(2u, recorder.Calls().size());
        EXPECT_EQ(static_cast<DWORD>(NIM_ADD), recorder.Calls()[1].message);

        EXPECT_TRUE(tray.ChangeTooltip(L"other"));
        EXPECT_EQ(static_cast<UINT>(NIF_TIP), recorder.Calls().back().flags);
        EXPECT_EQ(L"other", recorder.Calls().back().tip);
        const HICON shown = tray.CurrentIcon();
        tray.RemoveIcon();
        EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), recorder.Calls().back().message);
        EXPECT_FALSE(traytest::IsLiveIcon(shown));
        DestroyMenu(menu);
    }
    EXPECT_EQ(nullptr, FindWindowW(L"PLSYSTEMTRAY", nullptr));
}

TEST_F(TrayTest, LeftClickStartsWritingAndAnEmptyMenuDoesNothing) {
    NotifyIconRecorder recorder;
    RecordingWindow owner;
    pl::SystemTray tray;
    const HMENU empty = CreatePopupMenu();
    ASSERT_TRUE(tray.AddIcon(owner.Handle(), empty, L"tip", pl::LoadTrayIcon(IDI_TRAY)));
    SendMessageW(tray.Window(), tray::WM_PL_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
    pltest::PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(owner.messages.empty());

    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, tray::kCommandStartWriting, L"first");
    AppendMenuW(menu, MF_STRING, tray::kCommandShutdown, L"last");
    ASSERT_TRUE(tray.AddIcon(owner.Handle(), menu, L"tip", pl::LoadTrayIcon(IDI_TRAY)));
    for (LPARAM click : {static_cast<LPARAM>(WM_LBUTTONDOWN), static_cast<LPARAM>(WM_LBUTTONDBLCLK),
                         static_cast<LPARAM>(WM_MOUSEMOVE)}) {
        SendMessageW(tray.Window(), tray::WM_PL_TRAY_NOTIFY, 1, click);
    }
    ASSERT_TRUE(pltest::PumpUntil([&] { return owner.messages.size() >= 2; }, 5000));
    pltest::PumpUntil([] { return false; }, 100);
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_COMMAND, tray::kCommandStartWriting},
                                                           {WM_COMMAND, tray::kCommandStartWriting}};
    EXPECT_EQ(expected, owner.messages);
    DestroyMenu(empty);
    DestroyMenu(menu);
}

void CALLBACK CloseMenu(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    EndMenu();
}

TEST_F(TrayTest, RightClickOpensTheMenuWithItsFirstItemAsDefault) {
    NotifyIconRecorder recorder;
    RecordingWindow owner;
    pl::SystemTray tray;
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, tray::kCommandStartWriting, L"first");
    AppendMenuW(menu, MF_STRING, tray::kCommandShutdown, L"last");
    ASSERT_TRUE(tray.AddIcon(owner.Handle(), menu, L"tip", pl::LoadTrayIcon(IDI_TRAY)));
    // The menu is modal: a timer of this thread closes it again.
    SetTimer(owner.Handle(), 77, 300, &CloseMenu);
    SendMessageW(tray.Window(), tray::WM_PL_TRAY_NOTIFY, 1, WM_RBUTTONUP);
    EXPECT_EQ(tray::kCommandStartWriting, GetMenuDefaultItem(menu, FALSE, 0));
    // WM_NULL after the menu, so that it closes when the user clicks elsewhere.
    ASSERT_TRUE(pltest::PumpUntil([&] { return !owner.messages.empty(); }, 5000));
    EXPECT_EQ(static_cast<UINT>(WM_NULL), owner.messages.back().first);
    DestroyMenu(menu);
}

TEST_F(TrayTest, MenuOpensOnTheNearestMonitorWhenTheCursorIsOffAllOfThem) {
    RECT workArea = {};
    const HMONITOR monitor = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
    workArea = info.rcWork;
    EXPECT_EQ(100, pl::SystemTray::ClampMenuX(POINT{100, 100}));
    EXPECT_EQ(workArea.right, pl::SystemTray::ClampMenuX(POINT{workArea.right + 5000, 100}));
    EXPECT_EQ(workArea.left, pl::SystemTray::ClampMenuX(POINT{workArea.left - 5000, 100}));
}

// ---------------------------------------------------------------------------------------------------
// The busy animation

// Which resource an icon shows, by its pixels; 0 for none of them.
class IconIdentifier {
public:
    IconIdentifier() {
        for (int id : {107, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147}) {
            const HICON icon = pl::LoadTrayIcon(id);
            pixels_[id] = traytest::IconPixels(icon);
            DestroyIcon(icon);
        }
    }
    int Identify(const std::vector<BYTE>& pixels) const {
        for (const auto& entry : pixels_) {
            if (entry.second == pixels) return entry.first;
        }
        return 0;
    }

private:
    std::map<int, std::vector<BYTE>> pixels_;
};

// The frames shown since the icon was added: the resource of each NIM_MODIFY with an icon.
std::vector<int> FramesShown(const NotifyIconRecorder& recorder, const IconIdentifier& icons) {
    std::vector<int> frames;
    for (const NotifyIconCall& call : recorder.Calls()) {
        if (call.message == NIM_MODIFY && (call.flags & NIF_ICON)) frames.push_back(icons.Identify(call.pixels));
    }
    return frames;
}

// The stand-in for the manager: a window titled "How to use Penlark" (the engine posts the request
// messages there) that hands them to the animation, as the manager and the tray window do.
class BusyAnimationTest : public TrayTest {
protected:
    void SetUp() override {
        TrayTest::SetUp();
        resident_.handler = [this](UINT message, WPARAM wParam, LPARAM) {
            if (message == engine::WM_PL_REQUEST_STARTED)
                animation_.OnRequestStarted(wParam);
            else if (message == engine::WM_PL_REQUEST_FINISHED)
                animation_.OnRequestFinished(wParam);
            else if (message == WM_TIMER && wParam == pl::BusyAnimation::kTimerId)
                animation_.OnTimer();
            else
                return false;
            return true;
        };
        animation_.SetTimerWindow(resident_.Handle());
        ASSERT_TRUE(tray_.AddIcon(resident_.Handle(), nullptr, L"tip", pl::LoadTrayIcon(IDI_TRAY)));
    }

    bool Idle() { return animation_.Requests() == 0 && animation_.Frame() == 0; }
    void ExpectEveryIconAliveWhileShown() {
        for (const NotifyIconCall& call : recorder_.Calls()) {
            EXPECT_TRUE(call.iconValid || !(call.flags & NIF_ICON));
            EXPECT_TRUE(call.previousIconValid);
        }
    }

    NotifyIconRecorder recorder_;
    IconIdentifier icons_;
    RecordingWindow resident_{peer::kManagerTitle};
    pl::SystemTray tray_;
    pl::BusyAnimation animation_{tray_, nullptr};
};

TEST_F(BusyAnimationTest, FramesRunWhileARealRequestTravelsAndTheIdleIconReturns) {
    // The engine library as installed, pointed at the stand-in language server, which takes its time.
    pltest::LanguageServerOnHttp server;
    ASSERT_TRUE(server.Start());
    pltest::TestProgramFolder folder(L"busy");
    ASSERT_TRUE(folder.Add(L"PLEngine.dll"));
    ASSERT_TRUE(folder.WriteSettings(L"http://127.0.0.1", server.Port()));
    ASSERT_EQ(S_OK, folder.RegisterServer(L"PLEngine.dll"));
    StoreRegistryString(HKEY_CURRENT_USER, kProductKey, kUserIdValue, L"U-7");
    HKEY profiles = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kProfilesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &profiles, nullptr));
    const DWORD general = 998;
    RegSetValueExW(profiles, L"General", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&general), sizeof general);
    RegCloseKey(profiles);
    pltest::LanguageReply slow;
    server.QueueReply(u'v', slow.After(1500));

    pl::ComPtr<IEnrichment> engine;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Enrichment, nullptr, CLSCTX_ALL, IID_IEnrichment, engine.OutVoid()));
    pl::Bstr text(L"Teh cat ate a apple");
    LONG sent = 0;
    ASSERT_EQ(S_OK, engine->SendTextToServer(text.Get(), 0, 1, 0, &sent));
    ASSERT_TRUE(pltest::PumpUntil([&] { return animation_.Requests() == 1; }, 5000)) << "no WM_PL_REQUEST_STARTED";
    ASSERT_TRUE(pltest::PumpUntil([&] { return FramesShown(recorder_, icons_).size() >= 4; }, 5000));
    ASSERT_TRUE(pltest::PumpUntil([&] { return Idle(); }, 15000)) << "no WM_PL_REQUEST_FINISHED";
    EXPECT_EQ(1u, server.Requests().size());

    const std::vector<int> frames = FramesShown(recorder_, icons_);
    ASSERT_GE(frames.size(), 5u);
    // 138, 139, ... in order (wrapping after 147), then the idle icon.
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        EXPECT_EQ(138 + static_cast<int>(i % 10), frames[i]) << "frame " << i;
    }
    EXPECT_EQ(107, frames.back());
    ExpectEveryIconAliveWhileShown();
    engine->Reset();
}

TEST_F(BusyAnimationTest, RequestsOfOneWindowEndOneByOneAndAGoneWindowEndsItsRequests) {
    RecordingWindow requester;
    PostMessageW(resident_.Handle(), engine::WM_PL_REQUEST_STARTED, reinterpret_cast<WPARAM>(requester.Handle()), 0);
    PostMessageW(resident_.Handle(), engine::WM_PL_REQUEST_STARTED, reinterpret_cast<WPARAM>(requester.Handle()), 0);
    PostMessageW(resident_.Handle(), engine::WM_PL_REQUEST_FINISHED, reinterpret_cast<WPARAM>(requester.Handle()), 0);
    ASSERT_TRUE(pltest::PumpUntil([&] { return FramesShown(recorder_, icons_).size() >= 3; }, 5000));
    EXPECT_EQ(1u, animation_.Requests());
    EXPECT_NE(0, animation_.Frame());
    // The requesting window goes without its second finish: the next frame finds it gone.
    requester.Destroy();
    ASSERT_TRUE(pltest::PumpUntil([&] { return Idle(); }, 5000));
    EXPECT_EQ(107, FramesShown(recorder_, icons_).back());

    // A request of no window (0) stays until it is finished.
    recorder_.Clear();
    PostMessageW(resident_.Handle(), engine::WM_PL_REQUEST_STARTED, 0, 0);
    ASSERT_TRUE(pltest::PumpUntil([&] { return FramesShown(recorder_, icons_).size() >= 3; }, 5000));
    EXPECT_EQ(1u, animation_.Requests());
    PostMessageW(resident_.Handle(), engine::WM_PL_REQUEST_FINISHED, 0, 0);
    ASSERT_TRUE(pltest::PumpUntil([&] { return Idle(); }, 5000));
    EXPECT_EQ(107, FramesShown(recorder_, icons_).back());
    ExpectEveryIconAliveWhileShown();
}

// ---------------------------------------------------------------------------------------------------
// The menu

struct MenuItem {
    UINT id;
    std::wstring text;
    bool separator;
    bool hasBitmap;
};

std::vector<MenuItem> ReadMenu(HMENU menu) {
    std::vector<MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING | MIIM_CHECKMARKS;
        info.dwTypeData = text;
        info.cch = 256;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        items.push_back({info.wID, text, (info.fType & MFT_SEPARATOR) != 0,
                         info.hbmpChecked != nullptr && info.hbmpChecked == info.hbmpUnchecked});
    }
    return items;
}

TEST_F(TrayTest, MenuItemsInTheirOrderWithTheirTextsAndBitmaps) {
    StoreDword(L"ShortCutID", 113);
    LogObserver observer(GetCurrentProcessId());
    pl::TrayMenu menu;
    const HMENU handle = menu.Build();
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(handle, menu.Build());
    const std::vector<MenuItem> items = ReadMenu(handle);
    ASSERT_EQ(8u, items.size());
    const std::pair<UINT, const wchar_t*> expected[] = {
        {32770, L"Start writing (or F2 in any application)"},
        {0, nullptr},
        {32772, L"Dictionary (CTRL+right click with your mouse on any word)"},
        {32774, L"Settings"},
        {0, nullptr},
        {32775, L"Help"},
        {0, nullptr},
        {32776, L"Shutdown Penlark"},
    };
    for (size_t i = 0; i < items.size(); ++i) {
        if (!expected[i].second) {
            EXPECT_TRUE(items[i].separator) << i;
            continue;
        }
        EXPECT_EQ(expected[i].first, items[i].id) << i;
        EXPECT_EQ(Narrow(expected[i].second), Narrow(items[i].text)) << i;
        // One bitmap for both states beside the dictionary, settings and help items.
        const bool withBitmap = items[i].id == 32772 || items[i].id == 32774 || items[i].id == 32775;
        EXPECT_EQ(withBitmap, items[i].hasBitmap) << i;
    }
    EXPECT_TRUE(observer.WaitForMessage(L"Dictionary = CTRL + right", 5000));
    EXPECT_EQ(L"Penlark\nClick F2 inside any text box", pl::TrayMenu::Tooltip());
}

TEST_F(TrayTest, UnknownSettingsShowAsPlaceholdersAndARefreshKeepsTheBitmaps) {
    pl::TrayMenu menu;
    menu.Build();
    StoreDword(L"ShortCutID", 114);
    StoreDword(L"DictKeyState", 8);
    StoreDword(L"DictMouseButton", 1);
    menu.RefreshTexts();
    const std::vector<MenuItem> items = ReadMenu(menu.Handle());
    EXPECT_EQ("Start writing (or ?? in any application)", Narrow(items[0].text));
    EXPECT_EQ("Dictionary (+left click with your mouse on any word)", Narrow(items[2].text));
    EXPECT_TRUE(items[2].hasBitmap);
    EXPECT_EQ(L"Penlark\nClick ?? inside any text box", pl::TrayMenu::Tooltip());
}

// ---------------------------------------------------------------------------------------------------
// The shutdown dialog

struct DialogScript {
    bool toggle = false;
    int button = IDOK;
    // What the watcher saw.
    bool found = false;
    bool checkedAtStart = false;
    std::wstring text;
    std::vector<std::wstring> buttons;
    RECT rect = {};
};

DWORD WINAPI DriveCloseDialog(void* context) {
    DialogScript* script = static_cast<DialogScript*>(context);
    const HWND dialog = pltest::FindDialogByCaption(L"Penlark Enrichment", 10000);
    if (!dialog) return 0;
    script->found = true;
    script->text = pltest::ReadDialogText(dialog);
    for (const pltest::DialogButton& button : pltest::ListDialogButtons(dialog)) script->buttons.push_back(button.text);
    GetWindowRect(dialog, &script->rect);
    const HWND box = GetDlgItem(dialog, IDC_LOAD_ON_STARTUP);
    DWORD_PTR state = 0;
    SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
    script->checkedAtStart = state == BST_CHECKED;
    if (script->toggle) SendMessageTimeoutW(box, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
    pltest::PressDialogButton(dialog, script->button);
    return 0;
}

class CloseDialogTest : public TrayTest {
protected:
    void SetUp() override {
        TrayTest::SetUp();
        shortcut_ = pl::GetStartupShortcutPath();
        DeleteFileW(shortcut_.c_str());
    }
    void TearDown() override {
        DeleteFileW(shortcut_.c_str());
        TrayTest::TearDown();
    }

    INT_PTR Run(DialogScript& script) {
        const HANDLE watcher = CreateThread(nullptr, 0, &DriveCloseDialog, &script, 0, nullptr);
        pl::CloseAppDlg dialog;
        const INT_PTR result = dialog.DoModal(nullptr);
        WaitForSingleObject(watcher, 10000);
        CloseHandle(watcher);
        return result;
    }

    std::wstring shortcut_;
};

TEST_F(CloseDialogTest, TheDialogAsTheResourceDescribesIt) {
    DialogScript script;
    script.button = IDCANCEL;
    EXPECT_EQ(IDCANCEL, Run(script));
    ASSERT_TRUE(script.found);
    EXPECT_EQ(L"Closing Penlark Control panel will disable Penlark Enrichment!\nDo you wish to continue?", script.text);
    EXPECT_EQ((std::vector<std::wstring>{L"OK", L"Cancel"}), script.buttons);
    // LoadOnStart missing: "Yes" by default.
    EXPECT_TRUE(script.checkedAtStart);
    // Centred in the work area (the dialog had no owner), inside it.
    RECT workArea = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const int dx = (script.rect.left - workArea.left) - (workArea.right - script.rect.right);
    const int dy = (script.rect.top - workArea.top) - (workArea.bottom - script.rect.bottom);
    EXPECT_LE(abs(dx), 1);
    EXPECT_LE(abs(dy), 1);
}

TEST_F(CloseDialogTest, OkWritesAChangedSettingAndCancelNothing) {
    struct Case {
        const wchar_t* stored;  // LoadOnStart before (null: missing)
        bool toggle;
        int button;
        const wchar_t* after;  // null: missing
        bool shortcut;
    };
    const Case cases[] = {
        {L"No", true, IDOK, L"Yes", true},      {L"Yes", true, IDOK, L"No", false},
        {nullptr, true, IDOK, L"No", false},    {L"No", true, IDCANCEL, L"No", false},
        {nullptr, false, IDOK, nullptr, false},
    };
    for (const Case& c : cases) {
        DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"LoadOnStart");
        if (c.stored) StoreRegistryString(HKEY_CURRENT_USER, kProductKey, L"LoadOnStart", c.stored);
        if (!c.stored || lstrcmpW(c.stored, L"Yes") == 0) {
            pl::CreateShortcut(shortcut_, L"C:\\windows\\notepad.exe", L"Penlark");
        } else {
            DeleteFileW(shortcut_.c_str());
        }
        DialogScript script;
        script.toggle = c.toggle;
        script.button = c.button;
        EXPECT_EQ(c.button, Run(script));
        std::wstring value;
        const bool present = ReadRegistryString(HKEY_CURRENT_USER, kProductKey, L"LoadOnStart", value);
        EXPECT_EQ(c.after != nullptr, present);
        if (c.after) {
            EXPECT_EQ(Narrow(c.after), Narrow(value));
        }
        if (c.button == IDOK && c.toggle) {
            EXPECT_EQ(c.shortcut, GetFileAttributesW(shortcut_.c_str()) != INVALID_FILE_ATTRIBUTES);
        }
    }
}

TEST(CloseDialogPlacement, OverAVisibleOwnerElseInTheWorkAreaAndAlwaysInsideIt) {
    const RECT workArea = {0, 0, 1000, 700};
    const RECT dialog = {0, 0, 400, 160};
    const HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                                       nullptr, nullptr, nullptr);
    RECT placed = pl::CloseAppDlg::PlaceDialog(dialog, owner, workArea);
    EXPECT_EQ(0, placed.left);  // centred over the owner would be -0: kept inside
    EXPECT_EQ(70, placed.top);
    EXPECT_EQ(400, placed.right - placed.left);
    MoveWindow(owner, 500, 300, 200, 100, FALSE);
    placed = pl::CloseAppDlg::PlaceDialog(dialog, owner, workArea);
    EXPECT_EQ(400, placed.left);
    EXPECT_EQ(270, placed.top);
    MoveWindow(owner, 900, 650, 200, 100, FALSE);
    placed = pl::CloseAppDlg::PlaceDialog(dialog, owner, workArea);
    EXPECT_EQ(600, placed.left);  // moved back inside
    EXPECT_EQ(540, placed.top);
    ShowWindow(owner, SW_HIDE);
    placed = pl::CloseAppDlg::PlaceDialog(dialog, owner, workArea);
    EXPECT_EQ(300, placed.left);
    EXPECT_EQ(270, placed.top);
    placed = pl::CloseAppDlg::PlaceDialog(dialog, nullptr, workArea);
    EXPECT_EQ(300, placed.left);
    DestroyWindow(owner);
}

// ---------------------------------------------------------------------------------------------------
// A second instance, and the shutdown's request to the other processes' system windows

bool ThreadMessageWaiting() {
    MSG message;
    return PeekMessageW(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE) != FALSE;
}

TEST_F(TrayTest, ASecondInstanceHandsOverOnlyToAnExistingTrayWindow) {
    LogObserver observer(GetCurrentProcessId());
    // The first instance is still starting: its window has no title yet. Nothing is posted anywhere.
    MSG drained;
    while (PeekMessageW(&drained, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) {
    }
    pl::NotifyRunningInstance();
    EXPECT_FALSE(ThreadMessageWaiting()) << "a message to no window lands in this thread's queue";
    EXPECT_TRUE(observer.WaitForMessage(L"Another PLEnrichment is already running!", 5000));

    pl::WindowBase::RegisterWindowClass(peer::kTrayClass);
    // A window of the tray's class and title in this process stands for the running instance.
    struct Tray : pl::WindowBase {
        std::vector<WPARAM> commands;
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
            if (message == WM_COMMAND) commands.push_back(wParam);
            return pl::WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        }
    } running;
    running.Create(peer::kTrayClass, peer::kTrayTitle, WS_POPUP);
    pl::NotifyRunningInstance();
    ASSERT_TRUE(pltest::PumpUntil([&] { return !running.commands.empty(); }, 5000));
    EXPECT_EQ(std::vector<WPARAM>{tray::kCommandStartWriting}, running.commands);
}

TEST_F(TrayTest, ShutdownAsksEverySystemWindowOfOtherProcessesNotOnlyTheFirst) {
    LogObserver observer(0);
    pltest::ChildProcess first, second;
    ASSERT_TRUE(first.Start(pltest::TestBinFolder() + L"pl_target_window.exe", L"\"first html\" html-closes"));
    ASSERT_TRUE(second.Start(pltest::TestBinFolder() + L"pl_target_window.exe", L"\"second html\" html-stubborn"));
    ASSERT_NE(nullptr, pltest::WaitForProcessWindow(first.Id(), peer::kHtmlWindowClass, L"first html", 10000));
    ASSERT_NE(nullptr, pltest::WaitForProcessWindow(second.Id(), peer::kHtmlWindowClass, L"second html", 10000));
    // The program's own hidden editor is of that class too, and the newest window comes first.
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = peer::kHtmlWindowClass;
    RegisterClassW(&windowClass);
    const HWND ownWindow = CreateWindowExW(0, peer::kHtmlWindowClass, L"own", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                           GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, ownWindow);
    SetWindowPos(ownWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    EXPECT_FALSE(pl::AskSystemWindowsToClose());
    EXPECT_TRUE(observer.WaitForMessage(L"[target first html] close request 1", 5000));
    EXPECT_TRUE(observer.WaitForMessage(L"[target second html] close request 1", 5000));
    EXPECT_TRUE(observer.WaitForMessageContaining(L"caption = 'second html'", 5000));
    // The first closed; the second stays, so the next round still asks it.
    ASSERT_TRUE(first.WaitForExit(10000));
    EXPECT_FALSE(pl::AskSystemWindowsToClose());
    second.Terminate();
    ASSERT_TRUE(second.WaitForExit(10000));
    EXPECT_TRUE(pl::AskSystemWindowsToClose());
    DestroyWindow(ownWindow);
}

}  // namespace
