// The system's main job, end to end in Wine's virtual desktop: a text with known mistakes in a real Wine
// Notepad (32-bit, and 64-bit through the resident program's 64-bit companion PLTray64 and Hookwire64) or
// in a test application's control, the check hot key pressed with real key input, the resident program
// (its road build: the fake browser with a scripted writer, tray/EditorBrowser.h) checking the text
// against the stand-in language server, and the corrected text back in the application, with the user's
// clipboard (text, "HTML Format", a bitmap) as it was and the application's window enabled and focused
// again. Also the writer who closes without saving, a text over the limit, and an application that
// swallows the copy. These tests type: they run alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/clipboard/tests/ClipboardFixtures.h"
#include "common/framework/Registrar.h"
#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/languageserver/win/LanguageServerOnHttp.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/road/RoadProgram.h"
#include "testing/support/Narrow.h"

namespace roadtest {
namespace {

using namespace pl::wire;

const DWORD kDeadlineMs = kRoadDeadlineMs;
// The text's known mistakes: the writer accepts the first suggestion only.
const wchar_t kText[] = L"I recieve teh letters.";
const wchar_t kCorrected[] = L"I receive teh letters.";

using pltest::Narrow;

// --- The user's clipboard --------------------------------------------------------------------------------

struct Clipboard {
    Bytes text, html, dib;
    bool opened = false;
    bool operator==(const Clipboard& o) const { return opened && o.opened && text == o.text && html == o.html && dib == o.dib; }
};

Clipboard TakeClipboard() {
    Clipboard clipboard;
    pltest::PumpUntil([&] { return clipboard.opened = OpenClipboard(nullptr) != FALSE; }, 5000);
    if (!clipboard.opened) return clipboard;
    clipboard.text = ClipboardBlockBytes(CF_UNICODETEXT);
    clipboard.html = ClipboardBlockBytes(RegisterClipboardFormatW(kHtmlFormatName));
    clipboard.dib = ClipboardBlockBytes(CF_DIB);
    CloseClipboard();
    return clipboard;
}

std::string Describe(const Clipboard& clipboard) {
    std::wstring text;
    for (size_t i = 0; i + 1 < clipboard.text.size(); i += 2) {
        const wchar_t unit = static_cast<wchar_t>(clipboard.text[i] | (clipboard.text[i + 1] << 8));
        if (!unit) break;
        text += unit;
    }
    return "text '" + Narrow(text) + "', html " + std::to_string(clipboard.html.size()) + " bytes, bitmap " +
           std::to_string(clipboard.dib.size()) + " bytes";
}

// The foreground window and its thread's focus, for a failure's message.
std::string DescribeFocus() {
    const HWND foreground = GetForegroundWindow();
    DWORD processId = 0;
    const DWORD thread = GetWindowThreadProcessId(foreground, &processId);
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(thread, &info);
    wchar_t foregroundClass[64] = {}, focusClass[64] = {};
    GetClassNameW(foreground, foregroundClass, 64);
    GetClassNameW(info.hwndFocus, focusClass, 64);
    return "foreground '" + Narrow(foregroundClass) + "' of process " + std::to_string(processId) + ", focus '" +
           Narrow(focusClass) + "'";
}

// --- The applications -------------------------------------------------------------------------------------

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM context) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (processId != search->processId || lstrcmpW(name, search->className) != 0 || !IsWindowVisible(window)) return TRUE;
    search->found = window;
    return FALSE;
}

bool IsWow64(HANDLE process) {
    typedef BOOL(WINAPI * IsWow64ProcessProc)(HANDLE, PBOOL);
    const auto isWow64 = reinterpret_cast<IsWow64ProcessProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    return isWow64 && isWow64(process, &wow64) && wow64;
}

// The bitness of a process: this 32-bit test runs under WoW64 on 64-bit Windows, where a process that
// is not under WoW64 is a 64-bit one.
int ProcessBits(HANDLE process) { return IsWow64(GetCurrentProcess()) && !IsWow64(process) ? 64 : 32; }

// An application holding the text in its control: Wine's Notepad of either bitness, or pl_hook_target.
class Application {
public:
    // Notepad of the system's folder of that bitness. This test is a 32-bit program, for which
    // system32 is the 32-bit folder: the 64-bit one is seen as sysnative.
    static Application Notepad(int bits) {
        wchar_t windows[MAX_PATH] = {};
        GetWindowsDirectoryW(windows, MAX_PATH);
        std::wstring program = std::wstring(windows) + (bits == 64 ? L"\\sysnative\\notepad.exe" : L"\\syswow64\\notepad.exe");
        if (bits == 32 && GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
            program = std::wstring(windows) + L"\\system32\\notepad.exe";  // 32-bit Windows
        }
        return Application(program, L"", L"Notepad", L"Edit");
    }
    static Application HookTarget(const std::wstring& title, const std::wstring& mode) {
        const bool html = mode.compare(0, 2, L"ie") == 0;
        return Application(pltest::TestBinFolder() + L"pl_hook_target.exe", L"\"" + title + L"\" " + mode,
                           L"PLHookTarget", html ? L"Internet Explorer_Server" : L"Edit");
    }

    Application(Application&&) = default;
    ~Application() {
        if (process_ && process_->Running()) process_->Terminate();
    }

    bool Ready() const { return control_ != nullptr; }
    int Bits() const { return ProcessBits(process_->Handle()); }
    DWORD ProcessId() const { return process_->Id(); }
    HWND Window() const { return window_; }
    HWND Control() const { return control_; }

    bool SetText(const std::wstring& text) {
        DWORD_PTR done = 0;
        return SendMessageTimeoutW(control_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                   5000, &done) != 0;
    }
    std::wstring Text() const {
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(control_, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return L"<hung>";
        std::wstring text(length + 1, L'\0');
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(control_, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                            5000, &copied);
        text.resize(copied);
        return text;
    }
    void Select(int start, int end) {
        DWORD_PTR done = 0;
        SendMessageTimeoutW(control_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end),
                            SMTO_ABORTIFHUNG, 5000, &done);
    }
    // In front with its control focused.
    bool InFrontWithFocus() const {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return GetForegroundWindow() == window_ && GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info) &&
               info.hwndFocus == control_;
    }
    bool BringToFront() {
        SetForegroundWindow(window_);
        return pltest::PumpUntil([&] { return InFrontWithFocus(); }, 10000);
    }

private:
    Application(const std::wstring& program, const std::wstring& arguments, const wchar_t* windowClass,
                const wchar_t* controlClass)
        : process_(new pltest::ChildProcess) {
        if (!process_->Start(program, arguments)) return;
        WindowSearch search = {process_->Id(), windowClass, nullptr};
        pltest::PumpUntil(
            [&] {
                search.found = nullptr;
                EnumWindows(&FindTopLevel, reinterpret_cast<LPARAM>(&search));
                if (search.found) control_ = FindWindowExW(search.found, nullptr, controlClass, nullptr);
                return control_ != nullptr;
            },
            kDeadlineMs);
        window_ = search.found;
    }

    std::unique_ptr<pltest::ChildProcess> process_;
    HWND window_ = nullptr;
    HWND control_ = nullptr;
};

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(observer_.IsRunning());
        ASSERT_TRUE(server_.Start());
        ASSERT_TRUE(PutUserClipboard());
        user_ = TakeClipboard();
        ASSERT_FALSE(user_.dib.empty());
    }
    void TearDown() override {
        if (!HasFailure()) return;
        for (const ObservedLogRecord& record : observer_.Records()) {
            std::printf("  [%u] %s\n", static_cast<unsigned>(record.processId), Narrow(record.message).c_str());
        }
    }

    bool WaitForRecord(const std::wstring& prefix, DWORD timeoutMs = kDeadlineMs) {
        return pltest::PumpUntil(
            [&] {
                return observer_.WaitFor(
                    [&](const ObservedLogRecord& r) { return r.message.compare(0, prefix.size(), prefix) == 0; }, 0);
            },
            timeoutMs);
    }
    // The processes that logged a record starting with prefix.
    std::vector<DWORD> ProcessesOf(const std::wstring& prefix) {
        std::vector<DWORD> processes;
        for (const ObservedLogRecord& r : observer_.Records()) {
            if (r.message.compare(0, prefix.size(), prefix) == 0) processes.push_back(r.processId);
        }
        return processes;
    }
    int CountRecords(const std::wstring& prefix) {
        int count = 0;
        for (const ObservedLogRecord& r : observer_.Records()) count += r.message.compare(0, prefix.size(), prefix) == 0;
        return count;
    }
    // After the check: the text, the clipboard and the window as the user expects them.
    void ExpectTextBackAndEverythingElseAsBefore(Application& application, const std::wstring& text) {
        EXPECT_TRUE(pltest::PumpUntil([&] { return application.Text() == text; }, kDeadlineMs))
            << "the application holds '" << Narrow(application.Text()) << "'";
        EXPECT_TRUE(pltest::PumpUntil([&] { return TakeClipboard() == user_; }, kDeadlineMs))
            << "the user's clipboard was " << Describe(user_) << "; now " << Describe(TakeClipboard());
        EXPECT_TRUE(pltest::PumpUntil([&] { return IsWindowEnabled(application.Window()) != FALSE; }, kDeadlineMs))
            << "the application's window stayed disabled";
        EXPECT_TRUE(pltest::PumpUntil([&] { return application.InFrontWithFocus(); }, kDeadlineMs))
            << "the application's control is not in front with the focus: " << DescribeFocus();
    }
    // One check of the text in the application, the writer working as told.
    void Check(Application& application, const std::wstring& text, const wchar_t* writer, const std::wstring& expected,
               int bits = 32) {
        ResidentProgram program(server_.Port(), writer, bits);
        ASSERT_TRUE(program.Ready()) << program.Why();
        ASSERT_TRUE(application.Ready()) << "the application did not start";
        ASSERT_TRUE(application.SetText(text));
        ASSERT_TRUE(application.BringToFront());
        PressCheckKey();
        ASSERT_TRUE(WaitForRecord(L"[scripted writer] text of ")) << "the text did not reach the editor";
        // The hook library of the application's bitness took the text inside the application.
        EXPECT_EQ(std::vector<DWORD>{application.ProcessId()}, ProcessesOf(L"Captured "));
        ExpectTextBackAndEverythingElseAsBefore(application, expected);
    }

    ProductKey key_;
    LogObserver observer_{0};
    pltest::LanguageServerOnHttp server_;
    Clipboard user_;
};

// The Notepad of either bitness: a 64-bit one is served by the companion's hook library.
class NotepadRoadTest : public RoadTest, public ::testing::WithParamInterface<int> {
protected:
    // Notepad of the test's bitness, known to be of that bitness.
    Application StartNotepad() {
        Application notepad = Application::Notepad(GetParam());
        if (notepad.Ready()) {
            EXPECT_EQ(GetParam(), notepad.Bits()) << "Notepad of the other bitness started";
        }
        return notepad;
    }
};

INSTANTIATE_TEST_SUITE_P(Bitness, NotepadRoadTest, ::testing::Values(32, 64),
                         [](const ::testing::TestParamInfo<int>& info) { return "Notepad" + std::to_string(info.param); });

TEST_P(NotepadRoadTest, AWriterAcceptsASuggestionAndTheCorrectedTextIsBack) {
    Application notepad = StartNotepad();
    ASSERT_NO_FATAL_FAILURE(Check(notepad, kText, L"accept", kCorrected, GetParam()));
    EXPECT_EQ(GetParam() == 64 ? 1 : 0, CountRecords(L"Successfully installed global 64 bits keyboard hook"));
    EXPECT_EQ(1, CountRecords(L"[scripted writer] accepted 'receive' for 'recieve'"));
    // The engine asks for the profiles first; the check's request carries the text.
    std::u16string checked;
    for (const pl::ServerRequest& request : server_.Requests()) {
        if (!request.text.empty()) checked = request.text;
    }
    EXPECT_EQ(std::u16string(u"I recieve teh letters."), checked);
}

TEST_F(RoadTest, TheCheckKeyFollowsTheUserFromA64BitNotepadToA32BitOneAndBack) {
    // One resident program: each press puts in the hook of the application's bitness and takes out the other.
    ResidentProgram program(server_.Port(), L"accept", 64);
    ASSERT_TRUE(program.Ready()) << program.Why();
    Application notepad64 = Application::Notepad(64);
    Application notepad32 = Application::Notepad(32);
    ASSERT_TRUE(notepad64.Ready() && notepad32.Ready());
    ASSERT_EQ(64, notepad64.Bits());
    ASSERT_EQ(32, notepad32.Bits());
    Application* const order[] = {&notepad64, &notepad32, &notepad64};
    int checks = 0;
    for (Application* notepad : order) {
        SCOPED_TRACE(std::to_string(notepad->Bits()) + "-bit Notepad, check " + std::to_string(checks + 1));
        ASSERT_TRUE(notepad->SetText(kText));
        ASSERT_TRUE(notepad->BringToFront());
        PressCheckKey();
        ++checks;
        ASSERT_TRUE(pltest::PumpUntil([&] { return CountRecords(L"[scripted writer] text of ") == checks; }, kDeadlineMs))
            << "the text did not reach the editor";
        EXPECT_EQ(notepad->ProcessId(), ProcessesOf(L"Captured ").back());
        ExpectTextBackAndEverythingElseAsBefore(*notepad, kCorrected);
    }
    EXPECT_EQ(3, static_cast<int>(ProcessesOf(L"Captured ").size()));
    EXPECT_EQ(2, CountRecords(L"Successfully installed global 64 bits keyboard hook"));
}

// The dictionary shortcut on a word of a 64-bit Notepad: the resident program has the companion capture
// the word under the click, and the 64-bit hook library copy the selection. The click's report is the
// 32-bit mouse hook's packet, sent here as the hook sends it: under Wine that hook is not called for a
// click in a 64-bit process (Windows calls it on the resident program's own thread).
TEST_F(RoadTest, TheDictionaryShortcutInA64BitNotepadTakesTheWordThroughTheCompanion) {
    ResidentProgram program(server_.Port(), L"accept", 64);
    ASSERT_TRUE(program.Ready()) << program.Why();
    ASSERT_TRUE(WaitForRecord(L"Start-up: the manager is started"));
    Application notepad = Application::Notepad(64);
    ASSERT_TRUE(notepad.Ready());
    ASSERT_EQ(64, notepad.Bits());
    ASSERT_TRUE(notepad.SetText(L"The grey heron stood still"));
    ASSERT_TRUE(notepad.BringToFront());
    notepad.Select(4, 8);  // "grey"
    DWORD_PTR at = 0;
    ASSERT_TRUE(SendMessageTimeoutW(notepad.Control(), EM_POSFROMCHAR, 10, 0, SMTO_ABORTIFHUNG, 5000, &at));
    POINT point = {static_cast<short>(LOWORD(at)) + 2, static_cast<short>(HIWORD(at)) + 4};  // on "heron"
    ClientToScreen(notepad.Control(), &point);

    const HWND manager = FindWindowW(nullptr, peer::kManagerTitle);
    ASSERT_NE(nullptr, manager);
    // x, y, the window under the point, and two values the manager does not use.
    const DWORD report[5] = {static_cast<DWORD>(point.x), static_cast<DWORD>(point.y),
                             static_cast<DWORD>(reinterpret_cast<UINT_PTR>(notepad.Control())), 0, 0};
    COPYDATASTRUCT packet = {manager::PLCD_DICTIONARY_POINT, sizeof report, const_cast<DWORD*>(report)};
    DWORD_PTR accepted = 0;
    ASSERT_TRUE(SendMessageTimeoutW(manager, WM_COPYDATA, reinterpret_cast<WPARAM>(notepad.Control()),
                                    reinterpret_cast<LPARAM>(&packet), SMTO_ABORTIFHUNG, 5000, &accepted));
    ASSERT_EQ(1u, accepted);
    EXPECT_TRUE(WaitForRecord(L"Dictionary shortcut was pressed with word under mouse 'heron'"));
    EXPECT_TRUE(WaitForRecord(L"The dictionary opens for the word 'heron' with a text of 4 characters"));
    // The selection was copied inside Notepad, and the user's clipboard is as it was.
    EXPECT_EQ(std::vector<DWORD>{notepad.ProcessId()}, ProcessesOf(L"Dictionary shortcut pressed on "));
    EXPECT_TRUE(pltest::PumpUntil([&] { return TakeClipboard() == user_; }, kDeadlineMs))
        << "the user's clipboard was " << Describe(user_) << "; now " << Describe(TakeClipboard());
}

TEST_F(RoadTest, AWriterAcceptsASuggestionInAnEditControlAndTheCorrectedTextIsBack) {
    Application target = Application::HookTarget(L"road-edit", L"edit");
    ASSERT_NO_FATAL_FAILURE(Check(target, kText, L"accept", kCorrected));
}

TEST_F(RoadTest, AnInternetExplorerDocumentTakesTheResultThroughItsPasteCommand) {
    // Nothing selected: the page's first paragraph is selected and taken, and the paste replaces it.
    Application page = Application::HookTarget(L"road-ie", L"ie");
    ASSERT_NO_FATAL_FAILURE(Check(page, L"<p>I recieve teh letters.</p>", L"accept", L"<p>I receive teh letters.</p>"));
    EXPECT_TRUE(WaitForRecord(L"Just pasted text using the html dom (hr=0)", 0));
}

TEST_P(NotepadRoadTest, AWriterWhoClosesWithoutSavingLeavesTheTextUntouched) {
    Application notepad = StartNotepad();
    ASSERT_NO_FATAL_FAILURE(Check(notepad, kText, L"reject", kText, GetParam()));
    EXPECT_TRUE(WaitForRecord(L"[scripted writer] closes without saving", 0));
}

TEST_P(NotepadRoadTest, ATextOverTheLimitIsRefusedWithTheManagersBox) {
    Application notepad = StartNotepad();
    ResidentProgram program(server_.Port(), L"accept", GetParam());
    ASSERT_TRUE(program.Ready()) << program.Why();
    ASSERT_TRUE(notepad.Ready());
    std::wstring text;
    while (text.size() < 3001) text += L"Every sentence is checked. ";
    text.resize(3001);
    ASSERT_TRUE(notepad.SetText(text));
    ASSERT_TRUE(notepad.BringToFront());
    PressCheckKey();
    const HWND box = pltest::FindDialogByCaption(L"Penlark", kDeadlineMs);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"Text size exceeds the limit of 3000 characters. Please reduce your selection and try again",
              pltest::ReadDialogText(box));
    ASSERT_TRUE(pltest::PressDialogButton(box, IDOK));
    ASSERT_TRUE(pltest::WaitForWindowToClose(box, kDeadlineMs));
    EXPECT_EQ(0, CountRecords(L"[scripted writer] text of "));
    ExpectTextBackAndEverythingElseAsBefore(notepad, text);
}

TEST_F(RoadTest, AnApplicationThatSwallowsTheCopyEndsTheRequestCleanly) {
    Application target = Application::HookTarget(L"road-swallow", L"swallow-copy");
    ResidentProgram program(server_.Port(), L"accept");
    ASSERT_TRUE(program.Ready());
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(target.SetText(kText));
    ASSERT_TRUE(target.BringToFront());
    PressCheckKey();
    ASSERT_TRUE(WaitForRecord(L"OnNotifyCantReadTargetText"));
    EXPECT_EQ(0, CountRecords(L"[scripted writer] text of "));
    ExpectTextBackAndEverythingElseAsBefore(target, kText);
    // The request is over: the next press is a new request, not the busy box.
    PressCheckKey();
    ASSERT_TRUE(pltest::PumpUntil([&] { return CountRecords(L"OnNotifyCantReadTargetText") == 2; }, kDeadlineMs));
    EXPECT_EQ(0, CountRecords(L"PL hotkey clicked while PL editor is still open"));
}

}  // namespace
}  // namespace roadtest
