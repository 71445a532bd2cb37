// The viewer's window hosted in this process, where its file, its code page and the shell are
// within reach: "Show Log On Exit", the wide file path and the process names.

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "ViewerHarness.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"
#include "logger/LogFiles.h"
#include "logger/LoggerWindow.h"
#include "logger/ProcessNames.h"
#include "logger/core/tests/MemoryLogFiles.h"
#include "testing/support/Here.h"

namespace {

using pl::AnsiCodePageEncoder;
using pl::CrtFileOpener;
using pl::GetProcessNameById;
using pl::LogFileShower;
using pl::LoggerWindow;
using pl::TemporaryFolder;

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
    return SendCopyData(window, pl::wire::logger::PLCD_LOG_RECORD, units.data(),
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
            EXPECT_EQ(viewer.shower.shownPath, pl::ToWide(TemporaryFolder()) + L"PenlarkLog.htm");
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

// --- Row painting ----------------------------------------------------------------------------------

// The window background and, for odd rows, the same scaled to 95 % byte by byte (truncated).
COLORREF ExpectedRowBackground(int row) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    if (row % 2 == 0) return window;
    return RGB(GetRValue(window) * 95 / 100, GetGValue(window) * 95 / 100, GetBValue(window) * 95 / 100);
}

// Three rows, newest first: Error, Warning, Debug. Their colour numbers go to the list as COLORREFs
// (0x00BBGGRR) unchanged.
const COLORREF kRowColours[] = {0xFF0000, 0xFF5500, 0x787878};

void SendThreeRows_(pltest::Here here, HWND window) {
    PL_TRACE_HERE(here);
    EXPECT_EQ(SendRecord(window, L"0,6,1,2,05/03/2011 14:07:09,debug row"), 1);
    EXPECT_EQ(SendRecord(window, L"2,6,1,2,05/03/2011 14:07:10,warning row"), 1);
    EXPECT_EQ(SendRecord(window, L"3,6,1,2,05/03/2011 14:07:11,error row"), 1);
}
#define SendThreeRows(...) SendThreeRows_(PL_HERE, __VA_ARGS__)

// What the list view is asked to paint each item with, read from its custom-draw notifications to the
// main window (answered so that it paints as it would without them).
struct ItemPaint {
    DWORD_PTR item;
    COLORREF text;
    COLORREF background;
};
std::vector<ItemPaint> g_itemPaints;
WNDPROC g_viewerProc = nullptr;

LRESULT CALLBACK RecordItemPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_CUSTOMDRAW) {
        const auto* draw = reinterpret_cast<const NMLVCUSTOMDRAW*>(lParam);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            g_itemPaints.push_back({draw->nmcd.dwItemSpec, draw->clrText, draw->clrTextBk});
            return CDRF_DODEFAULT;
        }
    }
    return CallWindowProcW(g_viewerProc, window, message, wParam, lParam);
}

TEST(LoggerWindowInProcess, RowsArePaintedInTheirRecordsColourOnAlternatingBackgrounds) {
    HostedViewer viewer;
    ASSERT_TRUE(viewer.window.InitInstance(SW_SHOWNOACTIVATE));
    HWND list = viewer.window.List();
    SendThreeRows(viewer.window.Window());
    ASSERT_EQ(ListView_GetItemCount(list), 3);

    g_itemPaints.clear();
    g_viewerProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(viewer.window.Window(), GWLP_WNDPROC,
                                                               reinterpret_cast<LONG_PTR>(RecordItemPaints)));
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    SetWindowLongPtrW(viewer.window.Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_viewerProc));

    // The colours each row was painted with last, which are the ones on the screen.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const ItemPaint* last = nullptr;
        for (const ItemPaint& paint : g_itemPaints) {
            if (paint.item == static_cast<DWORD_PTR>(row)) last = &paint;
        }
        ASSERT_NE(last, nullptr) << "the row was not painted";
        EXPECT_EQ(last->text, kRowColours[row]);
        EXPECT_EQ(last->background, ExpectedRowBackground(row));
    }
}

TEST(LoggerWindowInProcess, ErasingFillsEachRowsBandAndTheRestWithTheirBackgrounds) {
    HostedViewer viewer;
    ASSERT_TRUE(viewer.window.InitInstance(SW_SHOWNOACTIVATE));
    HWND list = viewer.window.List();
    SendThreeRows(viewer.window.Window());
    ASSERT_NE(ExpectedRowBackground(0), ExpectedRowBackground(1)) << "the window colour shows no stripes";

    // The list erases into a bitmap of our own, whose pixels are then read.
    RECT client;
    GetClientRect(list, &client);
    HDC screen = GetDC(list);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(list, screen);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    RECT all = client;
    HBRUSH marker = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(memory, &all, marker);
    DeleteObject(marker);
    EXPECT_EQ(SendMessageW(list, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 1);

    const int x = client.right - 3;  // right of every column: only the erase paints there
    RECT lastRow = {};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        RECT band;
        ASSERT_TRUE(ListView_GetItemRect(list, row, &band, LVIR_BOUNDS));
        EXPECT_EQ(GetPixel(memory, x, (band.top + band.bottom) / 2), ExpectedRowBackground(row));
        EXPECT_EQ(GetPixel(memory, 3, band.bottom - 1), ExpectedRowBackground(row));
        lastRow = band;
    }
    if (lastRow.bottom + 2 < client.bottom) {
        EXPECT_EQ(GetPixel(memory, x, lastRow.bottom + 2), ExpectedRowBackground(0)) << "below the rows";
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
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
    EXPECT_EQ(pl::ToWide(GetProcessNameById(GetCurrentProcessId())), base);
    EXPECT_EQ(GetProcessNameById(0xFFFFFFF0u), u"");
}

}  // namespace
