// The hook library as the resident program uses it: installed for the whole desktop from this process,
// mapped by the system into applications of their own (pl_hook_target, under the names of the programs it
// stands for), where the trigger key makes it ask the manager (a stand-in window of this process) what
// the key means and capture the focused control's text. These tests type, so they run alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/clipboard/tests/ClipboardTestSupport.h"
#include "common/wire/WireProtocol.h"
#include "hook/tests/HookTestSupport.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/statobserver/StatObserver.h"

namespace hooktest {
namespace {

using namespace pl::wire;

const DWORD kDeadlineMs = 15000;

class HookwireTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(observer_.IsRunning());
        ASSERT_NE(nullptr, stats_.Window());
        ASSERT_NE(nullptr, manager_.Handle());
        ASSERT_TRUE(hook_.Installed());
        ASSERT_TRUE(PutUserClipboard());
        user_ = TakeClipboardSnapshot();
        ASSERT_FALSE(user_.text.empty());
        ASSERT_FALSE(user_.html.empty());
        ASSERT_FALSE(user_.dib.empty());
    }

    void TearDown() override {
        if (!HasFailure()) return;
        // What every process wrote, for the failure's report.
        for (const ObservedLogRecord& record : observer_.Records()) {
            std::printf("  [%u] %s\n", static_cast<unsigned>(record.processId), Narrow(record.message).c_str());
        }
    }

    // The target ready, in front, with a text and a selection.
    void Start(Target& target, const std::wstring& text, int start, int end) {
        ASSERT_TRUE(target.Ready()) << "the target did not start";
        ASSERT_TRUE(target.SetText(text));
        ASSERT_TRUE(target.Select(start, end));
        ASSERT_TRUE(target.BringToFront());
    }

    // A record of the target's process beginning with prefix. This thread serves the stand-in manager
    // meanwhile.
    bool WaitForRecord(const Target& target, const std::wstring& prefix, DWORD timeoutMs = kDeadlineMs,
                       ObservedLogRecord* found = nullptr) {
        const DWORD process = const_cast<Target&>(target).ProcessId();
        const auto matches = [&](const ObservedLogRecord& record) {
            return record.processId == process && record.message.compare(0, prefix.size(), prefix) == 0;
        };
        return pltest::PumpUntil([&] { return observer_.WaitFor(matches, 0, found); }, timeoutMs);
    }
    bool HasRecord(const Target& target, const std::wstring& prefix) { return WaitForRecord(target, prefix, 0); }

    // The capture's text as it went to the focus window's object.
    std::wstring CapturedText(const Target& target) {
        ObservedLogRecord record;
        if (!WaitForRecord(target, L"Captured ", kDeadlineMs, &record)) return L"<nothing captured>";
        const size_t quote = record.message.find(L": '");
        return quote == std::wstring::npos ? record.message
                                           : record.message.substr(quote + 3, record.message.size() - quote - 4);
    }
    bool WaitForMail(UINT message, int count = 1) {
        return pltest::PumpUntil([&] { return manager_.Count(message) >= count; }, kDeadlineMs);
    }
    bool HasStatistic(const std::string& event) {
        for (const std::string& seen : stats_.Events()) {
            if (seen == event) return true;
        }
        return false;
    }
    // Once the application has handled every key it was sent, the clipboard is what it stays.
    void ExpectUserClipboard(Target& target) {
        EXPECT_TRUE(target.Settle(observer_));
        const ClipboardSnapshot now = TakeClipboardSnapshot();
        EXPECT_TRUE(now == user_) << "the user's clipboard was " << Describe(user_) << "; now " << Describe(now);
    }

    LogObserver observer_{0};
    StatObserver stats_;
    StandInManager manager_;
    GlobalHook hook_;
    ClipboardSnapshot user_;
};

TEST_F(HookwireTest, TheSelectionOfAnEditControlIsCopiedAndTheUsersClipboardComesBack) {
    Target target(L"hw-select", L"edit");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"Teh cat ate a apple.", 4, 7));
    manager_.Answer(manager::kHotkeyCheck);
    PressTriggerKey();
    EXPECT_EQ(L"cat", CapturedText(target));
    EXPECT_EQ(1, manager_.Queries());
    EXPECT_TRUE(HasStatistic("Selection:Yes"));
    EXPECT_TRUE(HasRecord(target, L"Ctrl-C found. textExists = true, triesExceeded = false, iteration = 0"));
    // The trigger key is the hook's: the application sees neither half of it.
    EXPECT_FALSE(HasRecord(target, target.Record(L"trigger")));
    ExpectUserClipboard(target);
}

TEST_F(HookwireTest, WithoutASelectionEverythingIsSelectedAndCopiedAgain) {
    Target target(L"hw-all", L"edit");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"It was a dark and stormy night.", 5, 5));
    manager_.Answer(manager::kHotkeyCheck);
    PressTriggerKey();
    EXPECT_EQ(L"It was a dark and stormy night.", CapturedText(target));
    EXPECT_TRUE(HasStatistic("Selection:No"));
    EXPECT_TRUE(HasRecord(target, L"Ctrl-C found. textExists = false, triesExceeded = false, iteration = 0"));
    EXPECT_TRUE(HasRecord(target, L"Ctrl-C found. textExists = true, triesExceeded = false, iteration = 1"));
    ExpectUserClipboard(target);
}

// An empty control: neither copy brings anything, and the editor opens on the empty text. The user's
// clipboard is not read in its place.
TEST_F(HookwireTest, AnEmptyControlGivesAnEmptyTextNeverTheUsersClipboard) {
    Target target(L"hw-empty", L"edit");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"", 0, 0));
    manager_.Answer(manager::kHotkeyCheck);
    PressTriggerKey();
    EXPECT_EQ(L"", CapturedText(target));
    EXPECT_TRUE(HasRecord(target, L"Ctrl-C found. textExists = false, triesExceeded = true, iteration = 1"));
    ExpectUserClipboard(target);
}

TEST_F(HookwireTest, ACopyOfTheLimitGoesOnAndOneUnitMoreIsRefusedWithTheSelectionCollapsed) {
    for (size_t units : {size_t(3000), size_t(3001)}) {
        SCOPED_TRACE(units);
        Target target(L"hw-limit-" + std::to_wstring(units), L"edit");
        const std::wstring text = MakeText(units);
        ASSERT_NO_FATAL_FAILURE(Start(target, text, 0, -1));
        manager_.Clear();
        manager_.Answer(manager::kHotkeyCheck);
        PressTriggerKey();
        if (units == 3000) {
            ObservedLogRecord record;
            ASSERT_TRUE(WaitForRecord(target, L"Captured 3000 units", kDeadlineMs, &record));
            EXPECT_EQ(0, manager_.Count(manager::WM_PL_TEXT_TOO_LONG));
        } else {
            ASSERT_TRUE(WaitForMail(manager::WM_PL_TEXT_TOO_LONG));
            const ManagerMail* refusal = manager_.Last(manager::WM_PL_TEXT_TOO_LONG);
            EXPECT_EQ(reinterpret_cast<WPARAM>(target.Edit()), refusal->wParam);
            EXPECT_EQ(3000, refusal->lParam);
            EXPECT_TRUE(HasRecord(target, L"Aborting Hotkey! Text size exceeds the limit of 3000 characters."));
            ASSERT_TRUE(target.Settle(observer_));
            EXPECT_FALSE(HasRecord(target, L"Captured "));
            DWORD start = 0, end = 0;
            target.Selection(start, end);
            EXPECT_EQ(start, end) << "the Right key collapses the selection";
            EXPECT_EQ(text, target.Text());
        }
        ExpectUserClipboard(target);
    }
}

TEST_F(HookwireTest, AnApplicationThatSwallowsTheCopyEndsTheRequestWithTheClipboardBack) {
    Target target(L"hw-swallow", L"swallow-copy");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"Nothing leaves this window.", 0, -1));
    manager_.Answer(manager::kHotkeyCheck);
    PressTriggerKey();
    ASSERT_TRUE(WaitForMail(manager::WM_PL_CANT_READ_TARGET_TEXT));
    EXPECT_TRUE(HasRecord(target, L"The application did not copy"));
    EXPECT_FALSE(HasRecord(target, L"Captured "));
    ExpectUserClipboard(target);
}

TEST_F(HookwireTest, DoubledCopiesGiveTheClipboardBackOnlyAfterTheLastOfThem) {
    pltest::TestProgramFolder folder(L"hookwire-firefox");
    ASSERT_TRUE(folder.Add(L"pl_hook_target.exe", L"firefox.exe"));
    Target target(L"hw-firefox", L"edit", folder.Path() + L"firefox.exe");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"Two copies of this text.", 0, 3));
    manager_.Answer(manager::kHotkeyCheck);
    PressTriggerKey();
    EXPECT_EQ(L"Two", CapturedText(target));
    ExpectUserClipboard(target);
    target.Process().Terminate();
}

TEST_F(HookwireTest, WhenTheClipboardCannotBeSavedNothingIsCopied) {
    Target target(L"hw-held", L"edit");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"Held clipboard.", 0, 4));
    PeerHoldingClipboard holder;
    ASSERT_TRUE(holder.Start(20000));
    manager_.Answer(manager::kHotkeyCheck);
    PressTriggerKey();
    ASSERT_TRUE(WaitForMail(manager::WM_PL_CANT_READ_TARGET_TEXT));
    EXPECT_TRUE(HasRecord(target, L"The clipboard could not be saved; nothing is copied"));
    ASSERT_TRUE(holder.Release());
    EXPECT_FALSE(HasRecord(target, L"Captured "));
    ExpectUserClipboard(target);
}

TEST_F(HookwireTest, TheDictionaryGetsTheSelectionOrAfterAWhileAnEmptyText) {
    {
        Target target(L"hw-dict", L"edit");
        ASSERT_NO_FATAL_FAILURE(Start(target, L"A word to translate.", 2, 6));
        manager_.Answer(manager::kHotkeyDictionary);
        PressTriggerKey();
        ASSERT_TRUE(WaitForMail(WM_COPYDATA));
        const ManagerMail* packet = manager_.Last(WM_COPYDATA);
        EXPECT_EQ(manager::PLCD_TRANSLATE_TEXT, packet->kind);
        EXPECT_EQ(L"word", packet->text);
        EXPECT_EQ(10u, packet->bytes);
        EXPECT_TRUE(HasRecord(target, L"Dictionary shortcut pressed on '"));
        ExpectUserClipboard(target);
    }
    manager_.Clear();
    {
        Target target(L"hw-dict-empty", L"edit");
        ASSERT_NO_FATAL_FAILURE(Start(target, L"No selection here.", 3, 3));
        manager_.Answer(manager::kHotkeyDictionary);
        PressTriggerKey();
        ASSERT_TRUE(WaitForMail(WM_COPYDATA));
        const ManagerMail* packet = manager_.Last(WM_COPYDATA);
        EXPECT_EQ(manager::PLCD_TRANSLATE_TEXT, packet->kind);
        EXPECT_EQ(L"", packet->text);
        EXPECT_EQ(2u, packet->bytes);
        ExpectUserClipboard(target);
    }
}

TEST_F(HookwireTest, WhenNothingIsPendingTheTriggersKeyDownIsStillTheHooksAndItsKeyUpPassesOn) {
    Target target(L"hw-nothing", L"edit");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"Quiet.", 0, 0));
    manager_.Answer(manager::kHotkeyNothing);
    PressTriggerKey();
    ASSERT_TRUE(WaitForRecord(target, target.Record(L"trigger up")));
    EXPECT_FALSE(HasRecord(target, target.Record(L"trigger down")));
    EXPECT_EQ(1, manager_.Queries());
    EXPECT_FALSE(HasRecord(target, L"Shortcut '"));
}

// Processes and windows the hook never serves: the trigger key reaches the application whole and the
// manager is never asked.
TEST_F(HookwireTest, TheShellTheMessengerWithItsPlugInTheDesktopAndTheSystemsWindowsAreNotServed) {
    pltest::TestProgramFolder folder(L"hookwire-never");
    ASSERT_TRUE(folder.Add(L"pl_hook_target.exe", L"explorer.exe"));
    ASSERT_TRUE(folder.Add(L"pl_hook_target.exe", L"msnmsgr.exe"));
    HANDLE messengerMutex = CreateMutexW(nullptr, FALSE, L"PlMSGPlusMutex");
    ASSERT_NE(nullptr, messengerMutex);
    const struct {
        const wchar_t* title;
        const wchar_t* mode;
        std::wstring program;
        const wchar_t* record;  // what the hook writes there, if anything
    } cases[] = {
        {L"hw-explorer", L"edit", folder.Path() + L"explorer.exe", nullptr},
        {L"hw-messenger", L"edit", folder.Path() + L"msnmsgr.exe", nullptr},
        {L"hw-progman", L"progman", std::wstring(), L"Window class 'Progman' is not applicable"},
        {L"hw-product", L"product", std::wstring(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.title));
        Target target(c.title, c.mode, c.program);
        ASSERT_NO_FATAL_FAILURE(Start(target, L"Not for the hook.", 0, -1));
        manager_.Clear();
        manager_.Answer(manager::kHotkeyCheck);
        PressTriggerKey();
        ASSERT_TRUE(WaitForRecord(target, target.Record(L"trigger up")));
        EXPECT_TRUE(HasRecord(target, target.Record(L"trigger down")));
        EXPECT_EQ(0, manager_.Queries());
        if (c.record) {
            EXPECT_TRUE(HasRecord(target, c.record));
        }
        target.Process().Terminate();
    }
    // Without its plug-in's mutex the messenger is served like any program.
    CloseHandle(messengerMutex);
    Target messenger(L"hw-messenger-free", L"edit", folder.Path() + L"msnmsgr.exe");
    ASSERT_NO_FATAL_FAILURE(Start(messenger, L"Now served.", 0, 3));
    manager_.Clear();
    manager_.Answer(manager::kHotkeyCheck);
    PressTriggerKey();
    EXPECT_EQ(L"Now", CapturedText(messenger));
    messenger.Process().Terminate();
}

TEST_F(HookwireTest, TheUsersOwnCtrlCIsNeverTakenForACapture) {
    Target target(L"hw-user-copy", L"edit");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"Copied by the user.", 0, 6));
    keybd_event(VK_CONTROL, 0, 0, 0);
    keybd_event('C', 0, 0, 0);
    keybd_event('C', 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    ASSERT_TRUE(target.Settle(observer_));
    EXPECT_EQ(L"Copied", CurrentClipboardText());
    EXPECT_FALSE(HasRecord(target, L"Ctrl-C found"));
    EXPECT_EQ(0, manager_.Queries());
}

// --- Internet Explorer documents -----------------------------------------------------------------------

TEST_F(HookwireTest, TheSelectionOfAnInternetExplorerDocumentIsTakenFromTheDocument) {
    // The page copies nothing: the text can only have come from the document.
    Target target(L"hw-ie-select", L"ie-nocopy");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"<p>Teh cat ate a apple.</p>", 4, 7));
    manager_.Answer(manager::kHotkeyCheck);
    PressTriggerKey();
    EXPECT_EQ(L"cat", CapturedText(target));
    EXPECT_FALSE(HasRecord(target, L"Ctrl-C found"));
    ExpectUserClipboard(target);
}

TEST_F(HookwireTest, WithNothingToCopyTheFirstParagraphOfTheDocumentIsSelectedAndTaken) {
    Target target(L"hw-ie-paragraph", L"ie-nocopy");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"<p>First <b>bold</b> paragraph.</p><p>Second one.</p>", 0, 0));
    manager_.Answer(manager::kHotkeyCheck);
    PressTriggerKey();
    EXPECT_EQ(L"First bold paragraph.", CapturedText(target));
    DWORD start = 0, end = 0;
    target.Selection(start, end);
    EXPECT_EQ(0u, start);
    EXPECT_EQ(21u, end) << "the paste replaces exactly the text that went to the editor";
    ExpectUserClipboard(target);
}

// A selection over 3000 units is cut to its first paragraph, whole: its text runs before and after an
// inline element and beyond the walk's 1024-unit steps are joined, and the selection covers all of it.
TEST_F(HookwireTest, ALongDocumentSelectionIsCutToItsWholeFirstParagraph) {
    Target target(L"hw-ie-long", L"ie-nocopy");
    const std::wstring first = MakeText(1500), inline_ = L"inline", rest = MakeText(500);
    const std::wstring markup =
        L"<div>" + first + L"<b>" + inline_ + L"</b>" + rest + L"</div><p>" + MakeText(3000) + L"</p>";
    ASSERT_NO_FATAL_FAILURE(Start(target, markup, 0, -1));
    manager_.Answer(manager::kHotkeyCheck);
    PressTriggerKey();
    ObservedLogRecord record;
    ASSERT_TRUE(WaitForRecord(target, L"Captured ", kDeadlineMs, &record));
    const std::wstring expected = first + inline_ + rest;
    EXPECT_EQ(0u, record.message.find(L"Captured " + std::to_wstring(expected.size()) + L" units")) << Narrow(record.message);
    DWORD start = 0, end = 0;
    target.Selection(start, end);
    EXPECT_EQ(0u, start);
    EXPECT_EQ(expected.size(), end);
    ExpectUserClipboard(target);
}

// A manager window titled as the resident program's, on a thread of its own that stops answering as
// soon as the trigger key's query comes (a hung resident program), until the object goes.
class HungManager {
public:
    HungManager() {
        release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &Main, this, 0, nullptr);
        WaitForSingleObject(ready_, 10000);
    }
    ~HungManager() {
        SetEvent(release_);
        if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
        CloseHandle(ready_);
        CloseHandle(release_);
    }
    HWND Window() const { return window_; }
    LONG Queries() const { return queries_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        HungManager* self = reinterpret_cast<HungManager*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == manager::WM_PL_QUERY_HOTKEY_MODE && self) {
            InterlockedIncrement(&self->queries_);
            WaitForSingleObject(self->release_, 60000);
            return manager::kHotkeyCheck;
        }
        if (message == WM_CLOSE) DestroyWindow(window);
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static DWORD WINAPI Main(void* context) {
        HungManager* self = static_cast<HungManager*>(context);
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &Proc;
        windowClass.lpszClassName = L"PLTestHungManager";
        RegisterClassW(&windowClass);
        self->window_ = CreateWindowExW(0, windowClass.lpszClassName, peer::kManagerTitle, WS_POPUP, 0, 0, 1, 1, nullptr,
                                        nullptr, nullptr, nullptr);
        SetWindowLongPtrW(self->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetEvent(self->ready_);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        return 0;
    }

    HANDLE release_ = nullptr, ready_ = nullptr, thread_ = nullptr;
    HWND window_ = nullptr;
    volatile LONG queries_ = 0;
};

TEST_F(HookwireTest, AHungResidentProgramNeverHoldsTheApplication) {
    manager_.Destroy();  // the hung one is the only manager
    HungManager hung;
    ASSERT_NE(nullptr, hung.Window());
    Target target(L"hw-hung", L"edit");
    ASSERT_NO_FATAL_FAILURE(Start(target, L"Still typing.", 0, 0));
    PressTriggerKey();
    ASSERT_TRUE(WaitForRecord(target, L"The resident program did not answer the hot key's query"));
    EXPECT_EQ(1, hung.Queries());
    // Nothing is pending as far as the application knows: the key-up reaches it, and it goes on taking keys.
    EXPECT_TRUE(WaitForRecord(target, target.Record(L"trigger up")));
    EXPECT_TRUE(target.Settle(observer_));
    EXPECT_FALSE(HasRecord(target, L"Shortcut '"));
}

TEST_F(HookwireTest, InstallingTwiceFailsWithoutTouchingTheHandleAndUninstallingTwiceSucceeds) {
    HHOOK untouched = reinterpret_cast<HHOOK>(0x1234);
    EXPECT_FALSE(hook_.InstallAgain(&untouched));
    EXPECT_EQ(reinterpret_cast<HHOOK>(0x1234), untouched);
    EXPECT_TRUE(hook_.Uninstall());
    EXPECT_TRUE(hook_.Uninstall());  // nothing left to remove
    HHOOK again = nullptr;
    EXPECT_TRUE(hook_.InstallAgain(&again));
    EXPECT_NE(nullptr, again);
}

}  // namespace
}  // namespace hooktest
