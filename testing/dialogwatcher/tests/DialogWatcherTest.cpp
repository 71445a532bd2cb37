// The watcher against real message boxes, shown by another thread of this process or by another
// process.
#include "testing/dialogwatcher/DialogWatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/support/Narrow.h"
#include "testing/support/Peer.h"

namespace {

using pltest::PressMethod;

const DWORD kAppearMs = 10000;

using pltest::Narrow;

// A message box on a thread of its own; the thread's exit code is the answer.
class MessageBoxThread {
public:
    MessageBoxThread(const std::wstring& caption, const std::wstring& text, UINT flags)
        : request_(new Request{caption, text, flags}) {
        thread_ = CreateThread(nullptr, 0, &MessageBoxThread::Run, request_, 0, nullptr);
        if (!thread_) delete request_;
    }
    ~MessageBoxThread() {
        // A box left open ends with the process; the thread frees its own request.
        if (thread_) CloseHandle(thread_);
    }
    bool Started() const { return thread_ != nullptr; }
    // The answer, or -1 when the box is still open at the timeout.
    int WaitForAnswer(DWORD timeoutMs) const {
        if (WaitForSingleObject(thread_, timeoutMs) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeThread(thread_, &code);
        return static_cast<int>(code);
    }

private:
    struct Request {
        std::wstring caption, text;
        UINT flags;
    };
    static DWORD WINAPI Run(void* parameter) {
        auto* request = static_cast<Request*>(parameter);
        const int answer = MessageBoxW(nullptr, request->text.c_str(), request->caption.c_str(), request->flags);
        delete request;
        return static_cast<DWORD>(answer);
    }

    Request* request_;
    HANDLE thread_ = nullptr;
};

const wchar_t kText[] = L"First line\nSecond line: Gr\u00FC\u00DFe";

TEST(DialogWatcherTest, FindsReadsAndAnswersMessageBoxesOfAnotherThread) {
    struct Case {
        const char* label;
        UINT flags;
        std::vector<std::pair<int, std::wstring>> buttons;  // id, text without '&'
        int pressId;                                        // 0: press by pressLabel
        const wchar_t* pressLabel;
        PressMethod method;
        int answer;
    };
    const Case cases[] = {
        {"OK by label, clicked", MB_OK | MB_ICONINFORMATION, {{IDOK, L"OK"}}, 0, L"ok", PressMethod::Click, IDOK},
        {"No by id, command",
         MB_YESNOCANCEL | MB_ICONQUESTION,
         {{IDYES, L"Yes"}, {IDNO, L"No"}, {IDCANCEL, L"Cancel"}},
         IDNO,
         nullptr,
         PressMethod::Command,
         IDNO},
        {"Retry by id, clicked",
         MB_RETRYCANCEL | MB_ICONWARNING,
         {{IDRETRY, L"Retry"}, {IDCANCEL, L"Cancel"}},
         IDRETRY,
         nullptr,
         PressMethod::Click,
         IDRETRY},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring caption = L"Dialog watcher thread test " + std::to_wstring(++number);
        MessageBoxThread box(caption, kText, c.flags);
        ASSERT_TRUE(box.Started());

        const HWND dialog = pltest::FindDialogByCaption(caption, kAppearMs);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(kText, pltest::ReadDialogText(dialog)) << Narrow(pltest::ReadDialogText(dialog));
        const std::vector<pltest::DialogButton> buttons = pltest::ListDialogButtons(dialog);
        ASSERT_EQ(c.buttons.size(), buttons.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(c.buttons[i].first, buttons[i].id);
            EXPECT_EQ(c.buttons[i].second, pltest::WithoutMnemonics(buttons[i].text)) << Narrow(buttons[i].text);
        }

        const bool pressed = c.pressId ? pltest::PressDialogButton(dialog, c.pressId, c.method)
                                       : pltest::PressDialogButtonByLabel(dialog, c.pressLabel, c.method);
        ASSERT_TRUE(pressed);
        EXPECT_EQ(c.answer, box.WaitForAnswer(kAppearMs));
        EXPECT_TRUE(pltest::WaitForWindowToClose(dialog, kAppearMs));
    }
}

TEST(DialogWatcherTest, MatchesOnlyVisibleDialogsWithTheWholeCaption) {
    // A plain top-level window with the caption is no dialog.
    const wchar_t kCaption[] = L"Dialog watcher exact caption";
    const HWND plain = CreateWindowExW(0, L"STATIC", kCaption, WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, plain);
    MessageBoxThread box(std::wstring(kCaption) + L" and more", L"text", MB_OK);
    ASSERT_TRUE(box.Started());
    ASSERT_NE(nullptr, pltest::FindDialogByCaption(std::wstring(kCaption) + L" and more", kAppearMs));

    const DWORD start = GetTickCount();
    EXPECT_EQ(nullptr, pltest::FindDialogByCaption(kCaption, 300));
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 250u);
    EXPECT_LT(elapsed, 3000u);

    const HWND dialog = pltest::FindDialogByCaption(std::wstring(kCaption) + L" and more", kAppearMs);
    EXPECT_FALSE(pltest::PressDialogButton(dialog, IDNO));  // no such button
    EXPECT_FALSE(pltest::PressDialogButtonByLabel(dialog, L"Maybe"));
    ASSERT_TRUE(pltest::PressDialogButton(dialog, IDOK));
    EXPECT_EQ(IDOK, box.WaitForAnswer(kAppearMs));
    DestroyWindow(plain);
}

TEST(DialogWatcherTest, AnswersAMessageBoxOfAnotherProcess) {
    const std::wstring caption = L"Dialog watcher process test";
    pltest::PeerProcess process;
    ASSERT_TRUE(
        process.Start(pltest::SiblingPath(L"pl_messagebox_helper.exe"),
                      L"\"" + caption + L"\" \"Save the changes?\" " + std::to_wstring(MB_YESNO | MB_ICONQUESTION)))
        << process.StartError();

    const HWND dialog = pltest::FindDialogByCaption(caption, kAppearMs);
    EXPECT_NE(nullptr, dialog);
    if (dialog) {
        DWORD owner = 0;
        GetWindowThreadProcessId(dialog, &owner);
        EXPECT_EQ(process.ProcessId(), owner);
        EXPECT_EQ(L"Save the changes?", pltest::ReadDialogText(dialog));
        EXPECT_EQ(2u, pltest::ListDialogButtons(dialog).size());
        EXPECT_TRUE(pltest::PressDialogButtonByLabel(dialog, L"Yes", PressMethod::Click));
    }
    const int exitCode = process.Wait(kAppearMs, pltest::PeerWait::Blocking);
    if (exitCode == -1) ADD_FAILURE() << "the message box process did not end";
    EXPECT_EQ(IDYES, exitCode);
}

TEST(DialogWatcherTest, MnemonicMarksAreRemovedForComparison) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"&Yes", L"Yes"}, {L"Save && close", L"Save & close"}, {L"No&", L"No"}, {L"Plain", L"Plain"}, {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, pltest::WithoutMnemonics(c.first)) << Narrow(c.first);
}

}  // namespace
