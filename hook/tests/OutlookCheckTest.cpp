// The check on send as it runs in Outlook: the Outlook double ("outlook.exe", or "winword.exe" as the
// mail editor of Outlook 2003), the hook library mapped into it by the global hook, a compose window
// typed into so that the library sets up its plugin there, then Send pressed through the double's
// control pipe. A stand-in manager window on this thread answers the dialog's summary request the way
// the resident program does (the answer packet sent back to the dialog); the dialog watcher reads and
// presses the dialog's buttons. What the double reports about the send (sent or cancelled) is the
// verdict. These tests type and own the desktop: alone, with every lock.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/core/ManagerPackets.h"
#include "common/services/Registry.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "hook/tests/HookTestSupport.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/officedoubles/OfficeDoubleClient.h"
#include "testing/support/RegistryValue.h"

namespace hooktest {
namespace {

using namespace pl::wire;
using pl::officedouble::OfficeDoubleProcess;

const DWORD kDeadlineMs = 20000;
const UINT kAnswerLater = WM_APP + 7;

// The resident program's side of the summary request: the request is kept, and its answer (the scripted
// result and page) is sent to the dialog after the request's send has returned, as the manager's web
// client does when its request completes.
class SummaryManager : public StandInManager {
public:
    int32_t result = 0;
    std::wstring page = L"<html><body>2 possible mistakes</body></html>";
    bool answers = true;
    std::vector<pl::EmailCheckRequest> requests;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& out) override {
        if (message == WM_COPYDATA && lParam) {
            const auto& packet = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            pl::EmailCheckRequest request;
            if (packet.dwData == manager::PLCD_EMAIL_CHECK_REQUEST &&
                pl::ReadEmailCheckRequest(packet.lpData, packet.cbData, request)) {
                requests.push_back(request);
                if (answers) PostMessageW(window, kAnswerLater, 0, 0);
            }
        }
        if (message == kAnswerLater && !requests.empty()) {
            pl::EmailCheckResult answer;
            answer.result = result;
            answer.answer = result == 0 ? std::u16string(page.begin(), page.end()) : std::u16string();
            pl::SendCopyData(pl::HandleFromWire<HWND>(requests.back().replyWindow), window,
                             emaildialog::PLCD_EMAIL_CHECK_RESULT, pl::BuildEmailCheckResult(answer), 5000);
            out = 0;
            return true;
        }
        return StandInManager::ProcessWindowMessage(window, message, wParam, lParam, out);
    }
};

using pl::officedouble::TopLevelWindowOf;
using pl::officedouble::WordEditorWindowIn;

std::wstring Hex(HWND window) {
    wchar_t text[32];
    swprintf(text, 32, L"%#x", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

class OutlookCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        ASSERT_TRUE(observer_.IsRunning());
        ASSERT_NE(nullptr, manager_.Handle());
        ASSERT_TRUE(hook_.Installed());
    }

    void TearDown() override {
        if (HasFailure()) {
            for (const ObservedLogRecord& record : observer_.Records()) {
                std::printf("  [%u] %s\n", static_cast<unsigned>(record.processId), Narrow(record.message).c_str());
            }
        }
        for (OfficeDoubleProcess* office : {&outlook_, &word_}) {
            if (office->ProcessId()) office->Quit();
        }
        OleUninitialize();
    }

    // A record of process beginning with prefix; this thread serves the stand-in manager meanwhile.
    bool WaitForRecord(DWORD process, const std::wstring& prefix, DWORD timeoutMs = kDeadlineMs,
                       ObservedLogRecord* found = nullptr) {
        const auto matches = [&](const ObservedLogRecord& record) {
            return record.processId == process && record.message.compare(0, prefix.size(), prefix) == 0;
        };
        return pltest::PumpUntil([&] { return observer_.WaitFor(matches, 0, found); }, timeoutMs);
    }

    // window in front with its editor focused, and a key typed there: the hook library's set-up runs on
    // the keys of a compose window.
    bool TypeInto(HWND window) {
        SetForegroundWindow(window);
        const HWND editor = WordEditorWindowIn(window);
        const bool focused = pltest::PumpUntil(
            [&] {
                GUITHREADINFO info = {};
                info.cbSize = sizeof info;
                return GetForegroundWindow() == window &&
                       GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus == editor;
            },
            kDeadlineMs);
        keybd_event(VK_F24, 0, 0, 0);
        keybd_event(VK_F24, 0, KEYEVENTF_KEYUP, 0);
        if (!focused) {
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
            std::printf("  not focused: window %p, editor %p, foreground %p, focus %p\n", static_cast<void*>(window),
                        static_cast<void*>(editor), static_cast<void*>(GetForegroundWindow()),
                        static_cast<void*>(info.hwndFocus));
        }
        return focused;
    }

    // Outlook running with a compose window of that subject and body, the plugin set up in it.
    void StartOutlook(const std::wstring& subject, const std::wstring& body, const std::wstring& arguments = L"") {
        ASSERT_TRUE(outlook_.Start(L"outlook.exe", arguments));
        ASSERT_TRUE(outlook_.Compose(subject, body));
        compose_ = TopLevelWindowOf(outlook_.ProcessId(), L"rctrl_renwnd32", ComposeCaption(subject));
        ASSERT_NE(nullptr, compose_);
        ASSERT_TRUE(TypeInto(compose_));
        ASSERT_TRUE(WaitForRecord(outlook_.ProcessId(), L"OutlookPlugin attached"));
    }
    static std::wstring ComposeCaption(const std::wstring& subject) {
        return (subject.empty() ? std::wstring(L"Untitled") : subject) + L" - Message (HTML)";
    }

    void Send() { ASSERT_TRUE(outlook_.SendMail()); }
    // The last send's end as the double saw it ("sent", "cancelled"), once it is no longer pending.
    std::wstring SendState() { return outlook_.LastSendState(kDeadlineMs); }
    int OpenInspectors() { return outlook_.OpenInspectorCount(); }

    // The dialog of this subject, once the manager's answer has reached it ("Show Corrections" enabled).
    HWND AnsweredDialog(const std::wstring& subject) {
        const HWND dialog = pltest::FindDialogByCaption(L"Penlark Email Check <" + subject + L">", kDeadlineMs);
        if (!dialog) return nullptr;
        const bool answered = pltest::PumpUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, 1003)) != FALSE; }, kDeadlineMs);
        return answered ? dialog : nullptr;
    }

    // The text the summary request carried, as the dialog wrote it after "text=".
    std::u16string SentText(size_t index = 0) const {
        if (index >= manager_.requests.size()) return u"<no request>";
        const std::u16string& url = manager_.requests[index].url;
        const size_t at = url.find(u"&text=");
        return at == std::u16string::npos ? u"<no text>" : url.substr(at + 6);
    }

    LogObserver observer_{0};
    SummaryManager manager_;
    GlobalHook hook_;
    OfficeDoubleProcess outlook_;
    OfficeDoubleProcess word_;
    HWND compose_ = nullptr;
};

std::string Narrow16(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
    return out;
}

TEST_F(OutlookCheckTest, SendNowLetsTheMailGoWithTheNewTextSummarisedAndTheAnswerKept) {
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"Plans", L"helo there & more?\r\nFrom: Ann\r\nthe quoted old text"));
    Send();
    const HWND dialog = AnsweredDialog(L"Plans");
    ASSERT_NE(nullptr, dialog);
    // "[Not Recommended]" goes with the answer; the box stays unticked.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1004)));
    ASSERT_TRUE(pltest::PressDialogButton(dialog, IDOK));
    EXPECT_EQ(L"sent", SendState());

    ASSERT_EQ(1u, manager_.requests.size());
    const pl::EmailCheckRequest& request = manager_.requests[0];
    EXPECT_EQ(32u, request.senderBitness);
    EXPECT_EQ(u"OutlookMail", request.requestName);
    EXPECT_EQ(3000, request.timeoutMs);
    EXPECT_EQ(0u, request.url.find(u"http://www.penlark.com/client/PHPClient/summary.html?serial="))
        << Narrow16(request.url);
    // Only the new text, above the quoted "From:" line; the paragraph mark before it stays with it.
    EXPECT_EQ("helo there %26 more%3f%0d", Narrow16(SentText()));
    EXPECT_TRUE(pltest::PumpUntil([&] { return manager_.Count(manager::WM_PL_EMAIL_CHECK_DONE) == 1; }, kDeadlineMs));

    // The answer's copy: FF FE, then the page in UTF-16 with its 0 unit.
    wchar_t appData[MAX_PATH] = {};
    ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData));
    HANDLE file = CreateFileW((std::wstring(appData) + L"\\Penlark\\LastShowCorrections.html").c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    std::vector<unsigned char> bytes(4096);
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    std::vector<unsigned char> expected = {0xFF, 0xFE};
    for (wchar_t unit : manager_.page + L'\0') {
        expected.push_back(static_cast<unsigned char>(unit & 0xFF));
        expected.push_back(static_cast<unsigned char>(unit >> 8));
    }
    EXPECT_EQ(expected, bytes);
}

TEST_F(OutlookCheckTest, CancellingKeepsTheMailByEachOfTheDialogsWays) {
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"Keep", L"Some text to check."));
    const struct {
        const char* way;
        int button;  // 0: the caption's close button
    } ways[] = {{"Cancel Send", IDCANCEL}, {"the caption's close button", 0}, {"Show Corrections", 1003}};
    int round = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        observer_.Clear();
        Send();
        const HWND dialog = AnsweredDialog(L"Keep");
        ASSERT_NE(nullptr, dialog);
        if (way.button) {
            ASSERT_TRUE(pltest::PressDialogButton(dialog, way.button, pltest::PressMethod::Click));
        } else {
            ASSERT_TRUE(PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0));
        }
        EXPECT_EQ(L"cancelled", SendState());
        EXPECT_EQ(1, OpenInspectors());  // the mail stays in its compose window
        EXPECT_TRUE(pltest::PumpUntil([&] { return manager_.Count(manager::WM_PL_EMAIL_CHECK_DONE) == round + 1; },
                                      kDeadlineMs));
        ++round;
    }
    // "Show Corrections" handed the compose window's editor and Word's application to the editor's check.
    EXPECT_TRUE(WaitForRecord(outlook_.ProcessId(), L"ItemSend: Show Corrections for the editor window " +
                                                        Hex(WordEditorWindowIn(compose_)) + L" (Word's application found)"));
    EXPECT_EQ(3u, manager_.requests.size());
}

TEST_F(OutlookCheckTest, AFailedOrEmptyAnswerLeavesTheUserTheChoiceWithCorrectionsOnlyForAnAnswer) {
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"Odd", L"Some text."));
    const struct {
        int32_t result;
        const wchar_t* page;
        const wchar_t* record;
        bool corrections;
    } cases[] = {
        {5, L"", L"CheckEmailTextDlg::OnAsyncPostDone failed with communication error #5", false},
        {0, L"", L"Empty server response for CheckOutlookEmail request!", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        manager_.result = c.result;
        manager_.page = c.page;
        observer_.Clear();
        Send();
        const HWND dialog = pltest::FindDialogByCaption(L"Penlark Email Check <Odd>", kDeadlineMs);
        ASSERT_NE(nullptr, dialog);
        ASSERT_TRUE(WaitForRecord(outlook_.ProcessId(), c.record));
        EXPECT_EQ(c.corrections, IsWindowEnabled(GetDlgItem(dialog, 1003)) != FALSE);
        EXPECT_EQ(!c.corrections, IsWindowVisible(GetDlgItem(dialog, 1004)) != FALSE);
        ASSERT_TRUE(pltest::PressDialogButton(dialog, IDCANCEL));
        EXPECT_EQ(L"cancelled", SendState());
    }
}

TEST_F(OutlookCheckTest, MailsThatNeedNoDialogGoAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"Empty", L""));
    Send();
    EXPECT_EQ(L"sent", SendState());  // an empty body: nothing to check

    ASSERT_TRUE(outlook_.Compose(L"Meeting", L"Let us meet, helo.", true));
    Send();
    EXPECT_EQ(L"sent", SendState());  // a meeting request is no mail

    {
        pltest::ScopedRegistryValue off(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", L"OutlookCheckOnSend", 0);
        ASSERT_TRUE(outlook_.Compose(L"Quiet", L"Switched off while Outlook runs."));
        Send();
        EXPECT_EQ(L"sent", SendState());
    }
    EXPECT_TRUE(manager_.requests.empty());
    // Back on, the next send is checked again: the switch is read at every send.
    ASSERT_TRUE(outlook_.Compose(L"Loud", L"Switched on again."));
    Send();
    const HWND dialog = AnsweredDialog(L"Loud");
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(pltest::PressDialogButton(dialog, IDOK));
    EXPECT_EQ(L"sent", SendState());
    EXPECT_EQ(1u, manager_.requests.size());
}

TEST_F(OutlookCheckTest, ALongMailSendsItsFirst1024Units) {
    std::wstring body;
    while (body.size() < 1500) body += L"word" + std::to_wstring(body.size() % 10);
    body.resize(1500);
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"", body));
    Send();
    const HWND dialog = AnsweredDialog(L"No-Subject");
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(pltest::PressDialogButton(dialog, IDOK));
    EXPECT_EQ(L"sent", SendState());
    // Letters and digits travel as they are.
    EXPECT_EQ(Narrow(body.substr(0, 1024)), Narrow16(SentText()));
}

TEST_F(OutlookCheckTest, TheResidentProgramsShutdownClosesTheDialogAndTheMailStays) {
    manager_.answers = false;  // the dialog waits for an answer that does not come
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"Late", L"Waiting for the server."));
    Send();
    const HWND dialog = pltest::FindDialogByCaption(L"Penlark Email Check <Late>", kDeadlineMs);
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1003)));
    const HWND plugin = TopLevelWindowOf(outlook_.ProcessId(), L"Penlark class");
    ASSERT_NE(nullptr, plugin);
    ASSERT_TRUE(PostMessageW(plugin, WM_PL_CLOSE_WINDOW, 0, 0));
    EXPECT_TRUE(pltest::WaitForWindowToClose(dialog, kDeadlineMs));
    EXPECT_EQ(L"cancelled", SendState());
    EXPECT_EQ(1, OpenInspectors());
    // Without a dialog the same message detaches the plugin, which takes its window away.
    ASSERT_TRUE(PostMessageW(plugin, WM_PL_CLOSE_WINDOW, 0, 0));
    EXPECT_TRUE(pltest::WaitForWindowToClose(plugin, kDeadlineMs));
    Send();
    EXPECT_EQ(L"sent", SendState());
}

TEST_F(OutlookCheckTest, AWordModeMailThatCannotBeReadLetsTheUserDecide) {
    // Inspectors without IOleWindow: the compose window is found through the focus, and the focus is
    // in Outlook's main window, whose title is no compose window's.
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"Unread", L"Text nobody can read here.", L"--olewindow no"));
    const HWND explorer = TopLevelWindowOf(outlook_.ProcessId(), L"rctrl_renwnd32", L"Inbox - Outlook");
    ASSERT_NE(nullptr, explorer);
    const struct {
        int button;
        const wchar_t* state;
    } answers[] = {{IDNO, L"cancelled"}, {IDYES, L"sent"}};
    for (const auto& answer : answers) {
        SetForegroundWindow(explorer);
        ASSERT_TRUE(pltest::PumpUntil([&] { return GetForegroundWindow() == explorer; }, kDeadlineMs));
        Send();
        const HWND box = pltest::FindDialogByCaption(L"Penlark", kDeadlineMs);
        ASSERT_NE(nullptr, box) << "no question";
        EXPECT_NE(std::wstring::npos, pltest::ReadDialogText(box).find(L"without a check"));
        ASSERT_TRUE(pltest::PressDialogButton(box, answer.button));
        EXPECT_EQ(answer.state, SendState());
    }
    EXPECT_TRUE(manager_.requests.empty());
}

TEST_F(OutlookCheckTest, TheBoxSwitchesTheCheckOffAndOnAndItsHintComesOncePerProcess) {
    pltest::ScopedRegistryValue on(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", L"OutlookCheckOnSend", 1);
    ASSERT_NO_FATAL_FAILURE(StartOutlook(L"Box", L"Check this text."));
    const auto readSwitch = [] {
        DWORD value = 7;
        pl::ReadRegistryDword(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", L"OutlookCheckOnSend", value);
        return value;
    };
    // Posted: the click may open the hint's message box, which a sent click would wait for.
    const auto clickBox = [](HWND dialog) { return PostMessageW(GetDlgItem(dialog, 1014), BM_CLICK, 0, 0) != FALSE; };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Send();
        const HWND dialog = AnsweredDialog(L"Box");
        ASSERT_NE(nullptr, dialog);
        ASSERT_TRUE(clickBox(dialog));
        if (round == 0) {
            const HWND hint = pltest::FindDialogByCaption(L"Penlark", kDeadlineMs);
            ASSERT_NE(nullptr, hint);
            EXPECT_NE(std::wstring::npos, pltest::ReadDialogText(hint).find(L"To re-enable Penlark Email Check"));
            ASSERT_TRUE(pltest::PressDialogButton(hint, IDOK));
        }
        EXPECT_TRUE(pltest::PumpUntil([&] { return readSwitch() == 0; }, kDeadlineMs));
        ASSERT_TRUE(clickBox(dialog));
        EXPECT_TRUE(pltest::PumpUntil([&] { return readSwitch() == 1; }, kDeadlineMs));
        ASSERT_TRUE(pltest::PressDialogButton(dialog, IDCANCEL));
        EXPECT_EQ(L"cancelled", SendState());
    }
    // The second round ticked the box without a hint.
    EXPECT_EQ(nullptr, pltest::FindDialogByCaption(L"Penlark", 0));
}

// --- Word as Outlook 2003's mail editor --------------------------------------------------------------

class WordMailEditorTest : public OutlookCheckTest {
protected:
    // Word with a compose window's title, typed into.
    void StartWordMail() {
        ASSERT_TRUE(word_.Start(L"winword.exe", L"--title \"Note - Message (Rich Text)\""));
        word_window_ = TopLevelWindowOf(word_.ProcessId(), L"OpusApp");
        ASSERT_NE(nullptr, word_window_);
        ASSERT_TRUE(TypeInto(word_window_));
    }
    HWND word_window_ = nullptr;
};

TEST_F(WordMailEditorTest, WordLeavesTheCheckToOutlook2007WhichKeepsItsEditorInItsOwnProcess) {
    ASSERT_TRUE(outlook_.Start(L"outlook.exe", L"--release 2007"));
    ASSERT_NO_FATAL_FAILURE(StartWordMail());
    EXPECT_TRUE(WaitForRecord(word_.ProcessId(), L"OutlookPlugin: Outlook 12.0.0.6423 keeps its mail editor in outlook.exe"));
    EXPECT_FALSE(WaitForRecord(word_.ProcessId(), L"OutlookPlugin attached", 0));
}

TEST_F(WordMailEditorTest, WordChecksTheMailsOfOutlook2003) {
    ASSERT_TRUE(outlook_.Start(L"outlook.exe", L"--release 2003"));
    ASSERT_NO_FATAL_FAILURE(StartWordMail());
    ASSERT_TRUE(WaitForRecord(word_.ProcessId(), L"OutlookPlugin attached"));
    // Outlook's ItemSend reaches Word's plugin across the processes; the text is Word's active document.
    ASSERT_TRUE(word_.Ok({L"settext", L"Word's mail text\rFrom: Bob\rquoted"}));
    ASSERT_TRUE(outlook_.Compose(L"Across", L"Outlook's own copy"));
    Send();
    const HWND dialog = AnsweredDialog(L"Across");
    ASSERT_NE(nullptr, dialog);
    DWORD owner = 0;
    GetWindowThreadProcessId(dialog, &owner);
    EXPECT_EQ(word_.ProcessId(), owner);
    ASSERT_TRUE(pltest::PressDialogButton(dialog, IDCANCEL));
    EXPECT_EQ(L"cancelled", SendState());
    EXPECT_EQ("Word%27s mail text%0d", Narrow16(SentText()));
}

TEST_F(WordMailEditorTest, ASetUpThatFoundNoOutlookIsTriedAgain) {
    ASSERT_NO_FATAL_FAILURE(StartWordMail());
    ASSERT_TRUE(WaitForRecord(word_.ProcessId(), L"OutlookPlugin: no running Outlook"));
    ASSERT_TRUE(outlook_.Start(L"outlook.exe", L"--release 2003"));
    // Keys go on; a later one finds the Outlook that has come meanwhile.
    EXPECT_TRUE(pltest::PumpUntil(
        [&] {
            TypeInto(word_window_);
            return WaitForRecord(word_.ProcessId(), L"OutlookPlugin attached", 500);
        },
        kDeadlineMs));
}

TEST_F(WordMailEditorTest, AProcessWhereTheCheckWasOffNeverAttaches) {
    {
        pltest::ScopedRegistryValue off(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", L"OutlookCheckOnSend", 0);
        ASSERT_TRUE(outlook_.Start(L"outlook.exe", L"--release 2003"));
        ASSERT_NO_FATAL_FAILURE(StartWordMail());
        ASSERT_TRUE(WaitForRecord(word_.ProcessId(), L"OutlookPlugin: the check on send is switched off"));
    }
    // Switched on again, the keys of this process set nothing up: a send in Outlook goes unchecked (a
    // plugin in Word would check Word's text, and the send would wait for its dialog).
    ASSERT_TRUE(word_.Ok({L"settext", L"Word's own text."}));
    ASSERT_TRUE(TypeInto(word_window_));
    ASSERT_TRUE(outlook_.Compose(L"After", L"Sent from Outlook."));
    Send();
    EXPECT_EQ(L"sent", SendState());
    EXPECT_TRUE(manager_.requests.empty());
    EXPECT_FALSE(WaitForRecord(word_.ProcessId(), L"OutlookPlugin attached", 0));
}

}  // namespace
}  // namespace hooktest
