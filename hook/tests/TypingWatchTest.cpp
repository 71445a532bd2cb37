// The typing watch as the user meets it: the hook library installed for the whole desktop from this
// process, mapped into applications of their own that get real key input (pl_hook_target, under the
// names of the programs it stands for, and the Word double), with a stand-in manager window of this
// process that keeps what the hook posts and sends it. These tests type, so they run alone.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "hook/tests/HookTestSupport.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/officedoubles/OfficeDoubleClient.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/support/RegistryValue.h"

namespace hooktest {
namespace {

using namespace pl::wire;
using pltest::ScopedRegistryValue;

const DWORD kDeadlineMs = 15000;

// One key event as the keyboard gives it.
struct KeyEvent {
    BYTE key;
    bool up;
};
const KeyEvent kPeriodDown = {VK_OEM_PERIOD, false}, kPeriodUp = {VK_OEM_PERIOD, true};
const KeyEvent kSlashDown = {VK_OEM_2, false}, kSlashUp = {VK_OEM_2, true};
const KeyEvent kEnterDown = {VK_RETURN, false}, kEnterUp = {VK_RETURN, true};
const KeyEvent kShiftDown = {VK_SHIFT, false}, kShiftUp = {VK_SHIFT, true};
const KeyEvent kCtrlDown = {VK_CONTROL, false}, kCtrlUp = {VK_CONTROL, true};
const KeyEvent kLetterDown = {'K', false}, kLetterUp = {'K', true};

void Type(const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& k : keys) keybd_event(k.key, 0, k.up ? KEYEVENTF_KEYUP : 0, 0);
}

// A file written (or removed, when present is false) for one test, and put back as it was at its end.
class ScopedFile {
public:
    ScopedFile(const std::wstring& path, bool present, const std::string& bytes = std::string()) : path_(path) {
        HANDLE old = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (old != INVALID_HANDLE_VALUE) {
            existed_ = true;
            char buffer[4096];
            DWORD read = 0;
            while (ReadFile(old, buffer, sizeof buffer, &read, nullptr) && read) old_.append(buffer, read);
            CloseHandle(old);
        }
        written_ = present ? Write(bytes) : (DeleteFileW(path.c_str()) || !existed_);
    }
    ~ScopedFile() {
        if (existed_) {
            Write(old_);
        } else {
            DeleteFileW(path_.c_str());
        }
    }
    bool Written() const { return written_; }

private:
    bool Write(const std::string& bytes) {
        HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD done = 0;
        const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                        done == bytes.size();
        CloseHandle(file);
        return ok;
    }
    std::wstring path_;
    bool existed_ = false;
    bool written_ = false;
    std::string old_;
};

// The per-user data folder as the resident program finds it.
std::wstring UserDataFolder() {
    wchar_t appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return std::wstring();
    const std::wstring folder = std::wstring(appData) + L"\\Penlark\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

class TypingWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(observer_.IsRunning());
        ASSERT_NE(nullptr, manager_.Handle());
    }

    void TearDown() override {
        if (!HasFailure()) return;
        for (const ObservedLogRecord& record : observer_.Records()) {
            std::printf("  [%u] %s\n", static_cast<unsigned>(record.processId), Narrow(record.message).c_str());
        }
    }

    // The keys typed into the target, and once it has handled them, the caret positions that reached the
    // manager (this thread serves it meanwhile).
    int CaretPostsAfter(Target& target, const std::vector<KeyEvent>& keys) {
        Type(keys);
        EXPECT_TRUE(target.Settle(observer_));
        pltest::PumpUntil([] { return false; }, 0);
        return manager_.Count(manager::WM_PL_CARET_POSITION);
    }

    // The caret of the target's thread, in the client coordinates of its window, as the hook posts it.
    static LPARAM CaretOf(const Target& target) {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(target.Window(), nullptr), &info);
        return MAKELPARAM(info.rcCaret.left, info.rcCaret.top);
    }

    LogObserver observer_{0};
    StandInManager manager_;
    ScopedRegistryValue autoCheck_{HKEY_CURRENT_USER, pl::kProductKey, L"PLAutoCheck", std::wstring(L"Yes")};
    ScopedRegistryValue button_{HKEY_CURRENT_USER, pl::kProductKey, L"ShowFloatingButton", DWORD(0)};
};

// '.' counts on its key-up (the character is in front of the caret by then), Enter on its key-down (before
// the caret moves to the next line), '?' is Shift with the slash key; Ctrl+Enter, Shift+'.' ('>') and '/'
// end no sentence. The position posted is the caret's, in its window's client coordinates.
TEST_F(TypingWatchTest, SentenceEndingKeysPostTheCaretPositionOnTheirHalfOfThePress) {
    GlobalHook hook;
    ASSERT_TRUE(hook.Installed());
    Target target(L"tw-keys", L"edit");
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(target.SetText(L"We went out and then it rained"));
    ASSERT_TRUE(target.Select(30, 30));
    ASSERT_TRUE(target.BringToFront());

    struct Step {
        const char* label;
        std::vector<KeyEvent> keys;
        int posts;  // counted since the start
    };
    const Step steps[] = {
        {"'.' down", {kPeriodDown}, 0},
        {"'.' up", {kPeriodUp}, 1},
        {"a letter", {kLetterDown, kLetterUp}, 1},
        {"Enter down", {kEnterDown}, 2},
        {"Enter up", {kEnterUp}, 2},
        {"Shift with the slash key down", {kShiftDown, kSlashDown}, 2},
        {"Shift with the slash key up", {kSlashUp, kShiftUp}, 3},
        {"Ctrl+Enter", {kCtrlDown, kEnterDown, kEnterUp, kCtrlUp}, 3},
        {"Shift+'.'", {kShiftDown, kPeriodDown, kPeriodUp, kShiftUp}, 3},
        {"'/'", {kSlashDown, kSlashUp}, 3},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.posts, CaretPostsAfter(target, step.keys)) << step.label;
        if (std::string(step.label) == "'.' up") {
            const ManagerMail* post = manager_.Last(manager::WM_PL_CARET_POSITION);
            ASSERT_NE(nullptr, post);
            EXPECT_EQ(reinterpret_cast<WPARAM>(target.Edit()), post->wParam);
            EXPECT_EQ(CaretOf(target), post->lParam);
            EXPECT_NE(0, post->lParam) << "the caret stands after the text";
        }
    }
    // The switch is read at every key: off, nothing more goes out.
    {
        ScopedRegistryValue off(HKEY_CURRENT_USER, pl::kProductKey, L"PLAutoCheck", std::wstring(L"No"));
        EXPECT_EQ(3, CaretPostsAfter(target, {kPeriodDown, kPeriodUp, kEnterDown, kEnterUp}));
    }
    EXPECT_EQ(0, manager_.Count(WM_COPYDATA)) << "no Word here: no sentence is sent";
}

// The lists of a hook library in a folder of its own, for a program that runs as notepad.exe: the white
// list beside the library, the black list in the per-user data folder.
TEST_F(TypingWatchTest, TheApplicationListsAdmitOrRefuseTheProgramByItsExecutableName) {
    std::string huge;
    for (int i = 0; i < 20000; ++i) huge += "program" + std::to_string(i) + ".exe\r\n";
    const std::string utf16("\xFF\xFEn\0o\0t\0e\0p\0a\0d\0\r\0\n\0", 20);
    struct Case {
        const char* label;
        bool white;  // false: no file
        std::string whiteBytes;
        const char* black;
        bool posted;
    };
    const Case cases[] = {
        {"no lists", false, "", nullptr, true},
        {"white names it in mixed case with blanks", true, "calc\r\n  NotePad \t\r\n", nullptr, true},
        {"white names it with another extension", true, "notepad.com\r\n", nullptr, false},
        {"empty white list", true, "", nullptr, false},
        {"huge white list naming it last", true, huge + "notepad", nullptr, true},
        {"a line too long before the name", true, std::string(300, 'x') + "\nnotepad\n", nullptr, false},
        {"a UTF-16 white list", true, utf16, nullptr, false},
        {"black names it", false, "", "NOTEPAD.EXE\n", false},
        {"white admits, black refuses", true, "notepad\n", "notepad\n", false},
        {"black names another", false, "", "calc.exe\n", true},
    };
    const std::wstring dataFolder = UserDataFolder();
    ASSERT_FALSE(dataFolder.empty());
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pltest::TestProgramFolder folder(L"typing-lists-" + std::to_wstring(index));
        ASSERT_TRUE(folder.Add(L"Hookwire.dll"));
        ASSERT_TRUE(folder.Add(L"pl_hook_target.exe", L"notepad.exe"));
        const ScopedFile white(folder.Path() + L"NotifierWhiteApps.txt", c.white, c.whiteBytes);
        const ScopedFile black(dataFolder + L"NotifierBlackApps.txt", c.black != nullptr, c.black ? c.black : "");
        ASSERT_TRUE(white.Written() && black.Written());

        GlobalHook hook(folder.Path() + L"Hookwire.dll");
        ASSERT_TRUE(hook.Installed());
        manager_.Clear();
        {
            Target target(L"tw-lists-" + std::to_wstring(index++), L"edit", folder.Path() + L"notepad.exe");
            ASSERT_TRUE(target.Ready());
            ASSERT_TRUE(target.BringToFront());
            EXPECT_EQ(c.posted ? 1 : 0, CaretPostsAfter(target, {kPeriodDown, kPeriodUp}));
        }
    }
}

// The Word double as winword.exe, with the hook mapped into it: the sentence at the caret goes to the
// manager as a packet from the focus window, with the previous sentence in front when it continues it.
TEST_F(TypingWatchTest, InWordTheSentenceAtTheCaretIsSentWithThePreviousOneWhenItContinuesIt) {
    GlobalHook hook;
    ASSERT_TRUE(hook.Installed());
    pl::officedouble::OfficeDoubleProcess word;
    ASSERT_TRUE(word.Start(L"winword.exe"));
    const HWND main = pltest::WaitForProcessWindow(word.ProcessId(), L"OpusApp", nullptr, kDeadlineMs);
    ASSERT_NE(nullptr, main);
    const HWND editor = FindWindowExW(main, nullptr, L"_WwG", nullptr);
    ASSERT_NE(nullptr, editor);

    struct Case {
        const char* label;
        const wchar_t* text;
        int caret;
        const wchar_t* sent;
    };
    const Case cases[] = {
        {"a lower-case start after a sentence without an end mark", L"Tom said\vand then it rained.", 20,
         L"Tom said\vand then it rained."},
        {"a lower-case start after a full stop", L"We went out. and then it rained.", 20, L"and then it rained."},
        {"a capital start", L"Tom said\vThen it rained.", 20, L"Then it rained."},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(word.Ok({L"settext", c.text}));
        ASSERT_TRUE(word.Ok({L"select", std::to_wstring(c.caret), std::to_wstring(c.caret)}));
        SetForegroundWindow(main);
        // The double's main window keeps the focus itself when activated from outside: the document
        // window gets it as a click would give it.
        const DWORD wordThread = GetWindowThreadProcessId(main, nullptr);
        AttachThreadInput(GetCurrentThreadId(), wordThread, TRUE);
        SetFocus(editor);
        AttachThreadInput(GetCurrentThreadId(), wordThread, FALSE);
        GUITHREADINFO info = {};
        ASSERT_TRUE(pltest::PumpUntil(
            [&] {
                info = GUITHREADINFO();
                info.cbSize = sizeof info;
                return GetForegroundWindow() == main &&
                       GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) && info.hwndFocus == editor;
            },
            kDeadlineMs))
            << "foreground " << GetForegroundWindow() << " (Word " << main << "), focus " << info.hwndFocus
            << " (editor " << editor << ")";
        Type({kPeriodDown, kPeriodUp});
        ++sent;
        ASSERT_TRUE(pltest::PumpUntil([&] { return manager_.Count(WM_COPYDATA) >= sent; }, kDeadlineMs));
        const ManagerMail* packet = manager_.Last(WM_COPYDATA);
        EXPECT_EQ(manager::PLCD_NOTIFIER_SENTENCE, packet->kind);
        EXPECT_EQ(Narrow(c.sent), Narrow(packet->text));
        EXPECT_EQ((wcslen(c.sent) + 1) * sizeof(wchar_t), packet->bytes);
        EXPECT_EQ(reinterpret_cast<WPARAM>(editor), packet->wParam);
    }
    EXPECT_EQ(0, manager_.Count(manager::WM_PL_CARET_POSITION)) << "Word's sentence goes in place of the caret";
    word.Quit();
}

struct ComposeSearch {
    DWORD processId;
    HWND window = nullptr;
    HWND editor = nullptr;
};

BOOL CALLBACK FindCompose(HWND window, LPARAM context) {
    ComposeSearch* search = reinterpret_cast<ComposeSearch*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId || !IsWindowVisible(window)) return TRUE;
    const HWND editor = FindWindowExW(window, nullptr, L"_WwG", nullptr);
    if (!editor) return TRUE;
    search->window = window;
    search->editor = editor;
    return FALSE;
}

// Outlook's compose window holds a Word editor too: with "UseOutlookAPIs" on, the sentence is read through
// Outlook's inspector, with it off the caret's position goes to the manager as in any other program.
TEST_F(TypingWatchTest, InOutlooksComposeWindowTheSwitchChoosesBetweenTheSentenceAndTheCaretPosition) {
    GlobalHook hook;
    ASSERT_TRUE(hook.Installed());
    pl::officedouble::OfficeDoubleProcess outlook;
    ASSERT_TRUE(outlook.Start(L"outlook.exe"));
    ASSERT_TRUE(outlook.Compose(L"Plans", L"We went out. and then it rained."));
    ComposeSearch search = {outlook.ProcessId()};
    ASSERT_TRUE(pltest::PumpUntil(
        [&] {
            EnumWindows(&FindCompose, reinterpret_cast<LPARAM>(&search));
            return search.editor != nullptr;
        },
        kDeadlineMs));
    std::vector<std::wstring> text;
    ASSERT_TRUE(outlook.Ok({L"text"}, &text));
    ASSERT_EQ(1u, text.size());
    const size_t at = text[0].find(L"and then");
    ASSERT_NE(std::wstring::npos, at);
    ASSERT_TRUE(outlook.Ok({L"select", std::to_wstring(at + 3), std::to_wstring(at + 3)}));

    struct Case {
        DWORD useApis;
        bool sentence;
    };
    const Case cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useApis);
        ScopedRegistryValue useApis(HKEY_CURRENT_USER, pl::kProductKey, L"UseOutlookAPIs", c.useApis);
        manager_.Clear();
        SetForegroundWindow(search.window);
        const DWORD thread = GetWindowThreadProcessId(search.window, nullptr);
        AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
        SetFocus(search.editor);
        AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
        ASSERT_TRUE(pltest::PumpUntil(
            [&] {
                GUITHREADINFO info = {};
                info.cbSize = sizeof info;
                return GetForegroundWindow() == search.window && GetGUIThreadInfo(thread, &info) &&
                       info.hwndFocus == search.editor;
            },
            kDeadlineMs));
        Type({kPeriodDown, kPeriodUp});
        const UINT expected = c.sentence ? static_cast<UINT>(WM_COPYDATA) : manager::WM_PL_CARET_POSITION;
        ASSERT_TRUE(pltest::PumpUntil([&] { return manager_.Count(expected) == 1; }, kDeadlineMs));
        if (c.sentence) {
            EXPECT_EQ(manager::PLCD_NOTIFIER_SENTENCE, manager_.Last(WM_COPYDATA)->kind);
            EXPECT_EQ("and then it rained.", Narrow(manager_.Last(WM_COPYDATA)->text));
            EXPECT_EQ(0, manager_.Count(manager::WM_PL_CARET_POSITION));
        } else {
            EXPECT_EQ(reinterpret_cast<WPARAM>(search.editor), manager_.Last(expected)->wParam);
            EXPECT_EQ(0, manager_.Count(WM_COPYDATA));
        }
    }
    outlook.Quit();
}

}  // namespace
}  // namespace hooktest
