// The viewer's window hosted in this process, where its file, its code page and the shell are
// within reach: "Show Log On Exit", the wide file path and the process names.

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "ViewerHarness.h"
#include "logger/LogFiles.h"
#include "logger/LoggerWindow.h"
#include "logger/ProcessNames.h"
#include "logger/core/tests/MemoryLogFiles.h"

namespace {

const WORD kAlwaysOnTop = 32771, kShowLogOnExit = 32772;

class RecordingShower : public LogFileShower {
public:
    explicit RecordingShower(pl::CHtmlLogger& log) : log_(log) {}
    void Show(const std::wstring& path) override {
        ++shown;
        shownPath = path;
        logWasOpen = log_.IsOpen();
    }
    int shown = 0;
    std::wstring shownPath;
    bool logWasOpen = true;

private:
    pl::CHtmlLogger& log_;
};

// Takes the WM_QUIT that the window's destruction posts, so it cannot end another loop.
bool TakeQuitMessage() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return true;
        DispatchMessageW(&message);
    }
    return false;
}

// The page's code page, failing on request the way any step of a record's handling might fail: with an
// exception that is not an allocation failure.
class FaultyEncoder : public pl::Latin1Encoder {
public:
    std::string Encode(const std::u16string& text) const override {
        if (!failOn.empty() && text.find(failOn) != std::u16string::npos) throw std::runtime_error("encoder fault");
        return pl::Latin1Encoder::Encode(text);
    }
    std::u16string failOn;
};

std::vector<wchar_t> RecordUnits(const std::wstring& text) {
    std::vector<wchar_t> units(text.begin(), text.end());
    units.push_back(L'\0');
    return units;
}

LRESULT SendRecord(HWND window, const std::wstring& record) {
    const std::vector<wchar_t> units = RecordUnits(record);
    return SendCopyData(window, LoggerWindow::kLogRecordKind, units.data(),
                        static_cast<DWORD>(units.size() * sizeof(wchar_t)));
}

// The viewer's window in this process, over an in-memory log.
struct HostedViewer {
    HostedViewer() : log(files, encoder, lock), shower(log), window(GetModuleHandleW(nullptr), log, shower) {}
    ~HostedViewer() {
        if (window.Window()) {
            DestroyWindow(window.Window());
            TakeQuitMessage();
        }
    }
    bool Checked(UINT command) {
        return (GetMenuState(GetMenu(window.Window()), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }

    pl::MemoryLogFiles files;
    FaultyEncoder encoder;
    pl::CNULLLock lock;
    pl::CHtmlLogger log;
    RecordingShower shower;
    LoggerWindow window;
};

TEST(LoggerWindowInProcess, OptionsToggleTheirMenuChecks) {
    for (WORD command : {kAlwaysOnTop, kShowLogOnExit}) {
        SCOPED_TRACE(command);
        HostedViewer viewer;
        ASSERT_TRUE(viewer.window.InitInstance(SW_SHOWNOACTIVATE));
        HWND window = viewer.window.Window();
        auto topmost = [&] { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
        EXPECT_FALSE(viewer.Checked(command));
        SendMessageW(window, WM_COMMAND, command, 0);
        EXPECT_TRUE(viewer.Checked(command));
        EXPECT_EQ(topmost(), command == kAlwaysOnTop);
        SendMessageW(window, WM_COMMAND, command, 0);
        EXPECT_FALSE(viewer.Checked(command));
        EXPECT_FALSE(topmost());
    }
}

TEST(LoggerWindowInProcess, ShowLogOnExitClosesTheLogAndOpensItAtDestroy) {
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        HostedViewer viewer;
        ASSERT_TRUE(viewer.window.InitInstance(SW_SHOWNOACTIVATE));
        ASSERT_TRUE(viewer.log.IsOpen());
        if (checked) SendMessageW(viewer.window.Window(), WM_COMMAND, kShowLogOnExit, 0);
        DestroyWindow(viewer.window.Window());
        EXPECT_TRUE(TakeQuitMessage());
        if (checked) {
            EXPECT_EQ(viewer.shower.shown, 1);
            EXPECT_EQ(viewer.shower.shownPath, ToWide(TemporaryFolder()) + L"PenlarkLog.htm");
            EXPECT_FALSE(viewer.shower.logWasOpen) << "the log must be complete before it is shown";
            EXPECT_TRUE(viewer.files.Last().closed);
        } else {
            EXPECT_EQ(viewer.shower.shown, 0);
            EXPECT_TRUE(viewer.log.IsOpen());  // closed only when the program ends
        }
    }
}

TEST(LoggerWindowInProcess, AFaultInARecordsHandlingIsAnsweredZeroWithoutALogRecord) {
    HostedViewer viewer;
    ASSERT_TRUE(viewer.window.InitInstance(SW_SHOWNOACTIVATE));
    viewer.encoder.failOn = u"fault here";
    // The exception stays in the window procedure; nothing is logged about it, which would only come
    // back to this window (the one "PLLOGGER" window) as a record.
    EXPECT_EQ(SendRecord(viewer.window.Window(), L"3,6,1234,5678,05/03/2011 14:07:09,fault here"), 0);
    EXPECT_EQ(ListView_GetItemCount(viewer.window.List()), 0);
    EXPECT_EQ(SendRecord(viewer.window.Window(), L"1,6,1234,5678,05/03/2011 14:07:10,listed"), 1);
    ASSERT_EQ(ListView_GetItemCount(viewer.window.List()), 1);
}

TEST(LoggerFiles, TheLogFileIsOpenedByItsWidePath) {
    ScopedTempFolder folder;
    CrtFileOpener opener;
    const std::wstring path = folder.LogPath();
    const std::u16string path16(reinterpret_cast<const char16_t*>(path.c_str()), path.size());
    {
        std::unique_ptr<pl::ByteStream> stream = opener.Create(path16);
        ASSERT_NE(stream, nullptr);
        EXPECT_TRUE(stream->Write("first page"));
    }
    EXPECT_EQ(folder.ReadLog(), "first page");
    {
        std::unique_ptr<pl::ByteStream> stream = opener.Create(path16);  // emptied, not appended
        ASSERT_NE(stream, nullptr);
        EXPECT_TRUE(stream->Write("second"));
    }
    EXPECT_EQ(folder.ReadLog(), "second");
    EXPECT_EQ(opener.Create(u"Q:\\no such folder\\PenlarkLog.htm"), nullptr);
}

TEST(LoggerFiles, AnsiEncoderKeepsAsciiAndTheTemporaryFolderEndsInASeparator) {
    AnsiCodePageEncoder encoder;
    EXPECT_EQ(encoder.Encode(u"Failed: &lt;b&gt; 100%"), "Failed: &lt;b&gt; 100%");
    EXPECT_EQ(encoder.Encode(u""), "");
    const std::u16string folder = TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.back() == u'\\' || folder.back() == u'/');
}

TEST(ProcessNames, NamesRunningProcessesOnly) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring full(path, length);
    const std::wstring base = full.substr(full.find_last_of(L"\\/") + 1);
    EXPECT_EQ(ToWide(GetProcessNameById(GetCurrentProcessId())), base);
    EXPECT_EQ(GetProcessNameById(0xFFFFFFF0u), u"");
}

}  // namespace
