// The viewer program itself, driven from outside as the system's processes and its user drive it:
// records sent with the logging client from this and from other 32-bit and 64-bit processes, raw
// packets, menu commands by WM_COMMAND, and accelerators typed while the list has the focus.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewerHarness.h"
#include "common/services/Log.h"
#include "testing/support/Here.h"

namespace {

using pl::LogDebug;
using pl::LogDocument;
using pl::LogError;
using pl::LogGui;
using pl::LogHook;
using pl::LogInfo;
using pl::LogLogic;
using pl::LogMessage;
using pl::LogScript;
using pl::LogWarning;
using pl::LogWindowUtils;

const ULONG_PTR kLogRecordKind = 0x1234;
const WORD kAbout = 104, kDeleteAll = 105, kAlwaysOnTop = 32771;

std::wstring ExeBaseName() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring full(path, length);
    return full.substr(full.find_last_of(L"\\/") + 1);
}

std::wstring Decimal(unsigned long value) { return std::to_wstring(value); }

std::vector<wchar_t> RecordUnits(const std::wstring& text) {
    std::vector<wchar_t> units(text.begin(), text.end());
    units.push_back(L'\0');
    return units;
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct ExpectedRow {
    const wchar_t* severity;
    const wchar_t* category;
    const wchar_t* message;
    LPARAM colour;
};

class ViewerProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(viewer.Start(error)) << error;
    }

    // The list as it is now (Delete All replaces the window).
    RemoteListView& Rows() {
        HWND current = viewer.List();
        if (!rows || current != rowsList) {
            rows.reset(new RemoteListView(viewer.Process(), current));
            rowsList = current;
        }
        return *rows;
    }

    bool WaitForRowCount(int count) {
        return WaitUntil([&] { return Rows().Count() == count; });
    }

    void ExpectRow_(pltest::Here here, int index, const ExpectedRow& expected, const std::wstring& processText,
                    const std::wstring& threadId) {
        PL_TRACE_HERE(here);
        SCOPED_TRACE(testing::Message() << "row " << index);
        RemoteListView& list = Rows();
        EXPECT_EQ(list.Text(index, 0), expected.severity);
        EXPECT_EQ(list.Text(index, 1), expected.category);
        EXPECT_EQ(list.Text(index, 2), processText);
        EXPECT_EQ(list.Text(index, 3), threadId);
        EXPECT_EQ(list.Text(index, 5), expected.message);
        EXPECT_EQ(list.Data(index), expected.colour);
    }
#define ExpectRow(...) ExpectRow_(PL_HERE, __VA_ARGS__)

    void SendRaw(const std::wstring& record) {
        const std::vector<wchar_t> units = RecordUnits(record);
        EXPECT_EQ(SendCopyData(viewer.Window(), kLogRecordKind, units.data(),
                               static_cast<DWORD>(units.size() * sizeof(wchar_t))), 1);
    }

    ScopedTempFolder temp;
    ViewerProcess viewer{temp.Path()};
    std::unique_ptr<RemoteListView> rows;
    HWND rowsList = nullptr;
};

TEST_F(ViewerProgram, ShowsAReportListWithTheSixColumns) {
    wchar_t title[64] = L"";
    GetWindowTextW(viewer.Window(), title, 64);
    EXPECT_STREQ(title, L"PLLogger");
    EXPECT_NE(GetWindowLongW(viewer.Window(), GWL_STYLE) & WS_OVERLAPPEDWINDOW, 0);

    HWND list = viewer.List();
    const DWORD style = static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE));
    // The scroll bar styles come and go with the list's content; the rest stays as created.
    const DWORD kFixedStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT;
    EXPECT_EQ(style & kFixedStyle, kFixedStyle);
    EXPECT_NE(GetWindowLongW(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    const DWORD extended = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    EXPECT_EQ(extended & 0x420u, 0x420u);

    RECT client, listRect;
    GetClientRect(viewer.Window(), &client);
    GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.right - listRect.left, client.right);
    EXPECT_EQ(listRect.bottom - listRect.top, client.bottom);

    const struct {
        const wchar_t* title;
        int width;
    } columns[] = {{L"Severity", 100}, {L"Category", 100}, {L"Process", 100},
                   {L"Thread", 100},   {L"Time", 150},     {L"Description", 300}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Rows().ColumnTitle(i), columns[i].title);
        EXPECT_EQ(Rows().ColumnWidth(i), columns[i].width);
    }
    EXPECT_EQ(Rows().ColumnTitle(6), L"<none>");
    EXPECT_EQ(Rows().Count(), 0);
}

TEST_F(ViewerProgram, RecordsOfThisProcessAreListedNewestFirstInTheirColours) {
    const ULONGLONG before = NowAsFileTime();
    ASSERT_TRUE(LogMessage(LogError, LogLogic, L"Failed: %s, %s", L"a", L"b"));
    ASSERT_TRUE(LogMessage(LogDebug, LogDocument, L"[%s] Async %s finished after %d seconds", L"Main",
                           L"load", 3));
    ASSERT_TRUE(LogMessage(LogWarning, LogGui, L"third"));
    ASSERT_TRUE(LogMessage(LogInfo, LogWindowUtils, L"fourth"));
    ASSERT_TRUE(LogMessage(LogInfo, LogScript, L"%s", std::wstring(600, L'x').c_str()));
    ASSERT_TRUE(WaitForRowCount(5));
    const ULONGLONG after = NowAsFileTime();

    const std::wstring longMessage(511, L'x');
    const ExpectedRow expected[] = {
        {L"Info", L"NOT RECOGNIZED", longMessage.c_str(), 0x000000},
        {L"Info", L"NOT RECOGNIZED", L"fourth", 0x000000},
        {L"Warning", L"GUI", L"third", 0xFF5500},
        {L"Debug", L"NOT RECOGNIZED", L"[Main] Async load finished after 3 seconds", 0x787878},
        {L"Error", L"LOGIC", L"Failed: a, b", 0xFF0000},
    };
    const std::wstring processText = ExeBaseName() + L" (" + Decimal(GetCurrentProcessId()) + L")";
    for (int i = 0; i < 5; ++i) {
        ExpectRow(i, expected[i], processText, Decimal(GetCurrentThreadId()));
        ULONGLONG time = 0;
        ASSERT_TRUE(ParseRecordTime(Rows().Text(i, 4), time)) << Rows().Text(i, 4);
        const ULONGLONG second = 10000000;
        EXPECT_GE(time + second, before);
        EXPECT_LE(time, after + second);
    }
}

TEST_F(ViewerProgram, RecordsOfSenderProgramsOfBothBitnessesNameTheirProcess) {
    const struct {
        const wchar_t* relativePath;
        bool is64Bit;
    } senders[] = {
        {L"logger_record_sender.exe", false},
        {L"..\\..\\win64\\bin\\logger_record_sender.exe", true},
    };
    int expectedRows = 0;
    for (const auto& sender : senders) {
        SCOPED_TRACE(sender.relativePath);
        const std::wstring path = ProgramFolder() + sender.relativePath;
        ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
        const std::wstring eventName = L"PlLoggerTestSenderDone" + Decimal(GetCurrentProcessId()) +
                                       (sender.is64Bit ? L"_64" : L"_32");
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
        ASSERT_NE(done, nullptr);
        const std::wstring message = sender.is64Bit ? L"from 64 bits, with, commas" : L"from 32 bits";
        pltest::PeerProcess process;
        ASSERT_TRUE(process.Start(path, L"2 5 " + eventName + L" \"" + message + L"\"")) << process.StartError();
        BOOL wow64 = FALSE;
        IsWow64Process(process.Handle(), &wow64);
        EXPECT_EQ(wow64 == FALSE, sender.is64Bit);

        ++expectedRows;
        EXPECT_TRUE(WaitForRowCount(expectedRows));
        const ExpectedRow row = {L"Warning", L"STATISTICS", message.c_str(), 0xFF5500};
        ExpectRow(0, row, L"logger_record_sender.exe (" + Decimal(process.ProcessId()) + L")",
                  Decimal(process.MainThreadId()));

        SetEvent(done);
        EXPECT_EQ(0, process.Wait(30000, pltest::PeerWait::Blocking));  // the sender found the viewer
        CloseHandle(done);
    }
}

TEST_F(ViewerProgram, MalformedAndForeignPacketsAreNeitherListedNorLogged) {
    const std::vector<wchar_t> good = RecordUnits(L"3,6,1234,5678,05/03/2011 14:07:09,listed");
    const std::vector<wchar_t> twoCommas = RecordUnits(L"3,6,only two commas");
    const std::vector<wchar_t> empty = RecordUnits(L"");
    const DWORD goodBytes = static_cast<DWORD>(good.size() * sizeof(wchar_t));
    const struct {
        const char* what;
        ULONG_PTR kind;
        const void* data;
        DWORD bytes;
        LRESULT answer;
    } packets[] = {
        {"two commas", kLogRecordKind, twoCommas.data(), static_cast<DWORD>(twoCommas.size() * 2), 1},
        {"empty record", kLogRecordKind, empty.data(), 2, 1},
        {"size without the terminator", kLogRecordKind, good.data(), goodBytes - 2, 1},
        {"size inside the text", kLogRecordKind, good.data(), 21, 1},
        {"another kind", 0x4444, good.data(), goodBytes, 0},
        {"no data", kLogRecordKind, nullptr, 0, 0},
    };
    for (const auto& p : packets) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(SendCopyData(viewer.Window(), p.kind, p.data, p.bytes), p.answer);
    }
    EXPECT_EQ(Rows().Count(), 0);
    EXPECT_EQ(SendCopyData(viewer.Window(), kLogRecordKind, good.data(), goodBytes), 1);
    ASSERT_TRUE(WaitForRowCount(1));
    const ExpectedRow row = {L"Error", L"LOGIC", L"listed", 0xFF0000};
    ExpectRow(0, row, L" (1234)", L"5678");  // no process has that id here

    ASSERT_TRUE(viewer.Close());
    const std::string log = temp.ReadLog();
    EXPECT_EQ(CountOf(log, "<TR "), 2u);  // the header and the one record
    EXPECT_NE(log.find(">listed</FONT>"), std::string::npos);
}

TEST_F(ViewerProgram, HtmlLogInATemporaryFolderTheAnsiCodePageCannotSpell) {
    BOOL lossy = FALSE;
    char narrow[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, temp.Path().c_str(), -1, narrow, sizeof narrow, nullptr, &lossy);
    ASSERT_TRUE(lossy) << "the test folder's name must lie outside the ANSI code page";

    ASSERT_TRUE(LogMessage(LogError, LogHook, L"<b>bold</b> & \"quoted\""));
    SendRaw(L"7<x>,9,12<i>,\"t\",05/03/2011 14:07:10,sender text in every field");
    ASSERT_TRUE(WaitForRowCount(2));
    EXPECT_EQ(Rows().Text(0, 0), L"7<x>");  // the list shows the texts as received
    EXPECT_EQ(Rows().Text(0, 2), L" (12<i>)");
    ASSERT_TRUE(viewer.Close());

    const std::string log = temp.ReadLog();
    ASSERT_FALSE(log.empty()) << "no PenlarkLog.htm in the test folder";
    EXPECT_EQ(log.compare(0, 48, "<!DOCTYPE HTML PUBLIC -//W3C//DTD HTML 3.2//EN>\n"), 0);
    const std::string footer = "\n</TABLE>\n</BODY>\n</HTML>\n";
    ASSERT_GT(log.size(), footer.size());
    EXPECT_EQ(log.substr(log.size() - footer.size()), footer);
    EXPECT_NE(log.find("<TD WIDTH=\"10%\" BGCOLOR=\"#F0F0F0\"><FONT SIZE=\"4\" COLOR=\"#FF0000\">Error</FONT>"
                       "<TD  BGCOLOR=\"#F0F0F0\"><FONT SIZE=\"4\" COLOR=\"#FF0000\">HOOK</FONT>"),
              std::string::npos);
    EXPECT_NE(log.find(">&lt;b&gt;bold&lt;/b&gt; &amp; &quot;quoted&quot;</FONT> \n"), std::string::npos);
    EXPECT_NE(log.find("<TD WIDTH=\"10%\" BGCOLOR=\"#FFFFFF\"><FONT SIZE=\"4\" COLOR=\"#FF0000\">7&lt;x&gt;"
                       "</FONT><TD  BGCOLOR=\"#FFFFFF\"><FONT SIZE=\"4\" COLOR=\"#FF0000\">NOT RECOGNIZED"
                       "</FONT><TD  BGCOLOR=\"#FFFFFF\"><FONT SIZE=\"4\" COLOR=\"#FF0000\"> (12&lt;i&gt;)"
                       "</FONT><TD  BGCOLOR=\"#FFFFFF\"><FONT SIZE=\"4\" COLOR=\"#FF0000\">&quot;t&quot;"),
              std::string::npos);
    EXPECT_EQ(log.find("<b>"), std::string::npos);
}

TEST_F(ViewerProgram, DeleteAllEmptiesTheListKeepsTheWidthsAndRestartsTheLog) {
    SendRaw(L"1,1,10,11,05/03/2011 14:07:09,before one");
    SendRaw(L"1,1,10,11,05/03/2011 14:07:09,before two");
    ASSERT_TRUE(WaitForRowCount(2));
    HWND oldList = viewer.List();
    const int widths[6] = {60, 80, 120, 90, 170, 420};
    for (int i = 0; i < 6; ++i) SendMessageW(oldList, LVM_SETCOLUMNWIDTH, i, widths[i]);

    SendMessageW(viewer.Window(), WM_COMMAND, kDeleteAll, 0);
    ASSERT_NE(viewer.List(), nullptr);
    EXPECT_NE(viewer.List(), oldList);
    EXPECT_EQ(Rows().Count(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Rows().ColumnWidth(i), widths[i]) << "column " << i;

    SendRaw(L"3,1,10,11,05/03/2011 14:07:10,after");
    ASSERT_TRUE(WaitForRowCount(1));
    EXPECT_EQ(Rows().Text(0, 5), L"after");
    ASSERT_TRUE(viewer.Close());
    const std::string log = temp.ReadLog();
    EXPECT_EQ(log.find("before"), std::string::npos);
    EXPECT_EQ(CountOf(log, "<TR "), 2u);
    // The first record after the new header is row 1 again.
    EXPECT_NE(log.find("BGCOLOR=\"#F0F0F0\"><FONT SIZE=\"4\" COLOR=\"#FF0000\">after</FONT> \n"),
              std::string::npos);
}

TEST_F(ViewerProgram, AlwaysOnTopTogglesTheTopmostStyle) {
    auto topmost = [&] { return (GetWindowLongW(viewer.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    ASSERT_FALSE(topmost());
    SendMessageW(viewer.Window(), WM_COMMAND, kAlwaysOnTop, 0);
    EXPECT_TRUE(topmost());
    SendMessageW(viewer.Window(), WM_COMMAND, kAlwaysOnTop, 0);
    EXPECT_FALSE(topmost());
}

// Presses key with the modifiers held, through the system's input queue.
void PressKeys(const std::vector<WORD>& modifiers, WORD key) {
    std::vector<INPUT> inputs;
    auto add = [&inputs](WORD vk, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, 0));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD m : modifiers) add(m, false);
    add(key, false);
    add(key, true);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) add(*m, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

HWND FindAboutBox(DWORD processId) {
    for (HWND w = FindWindowW(L"#32770", L"About"); w; w = FindWindowExW(nullptr, w, L"#32770", L"About")) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == processId) return w;
    }
    return nullptr;
}

BOOL CALLBACK CollectChildText(HWND child, LPARAM lParam) {
    wchar_t text[128] = L"";
    GetWindowTextW(child, text, 128);
    reinterpret_cast<std::wstring*>(lParam)->append(text).append(L"|");
    return TRUE;
}

TEST_F(ViewerProgram, AcceleratorsWorkWhileTheListHasTheFocus) {
    const SHORT slash = VkKeyScanW(L'/'), question = VkKeyScanW(L'?');
    ASSERT_NE(slash, -1);
    ASSERT_NE(question, -1);
    std::vector<WORD> questionModifiers = {VK_MENU};
    if (question & 0x100) questionModifiers.push_back(VK_SHIFT);
    const struct {
        const char* what;
        std::vector<WORD> modifiers;
        WORD key;
        WORD command;
    } cases[] = {
        {"Alt+/", {VK_MENU}, static_cast<WORD>(slash & 0xFF), kAbout},
        {"Alt+?", questionModifiers, static_cast<WORD>(question & 0xFF), kAbout},
        {"Ctrl+X", {VK_CONTROL}, 'X', kDeleteAll},
        {"Shift+Delete", {VK_SHIFT}, VK_DELETE, kDeleteAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SendRaw(L"1,1,10,11,05/03/2011 14:07:09,a row");
        ASSERT_TRUE(WaitForRowCount(1));

        // Focus the list the way a user does: bring the viewer forward and click into the list.
        SetForegroundWindow(viewer.Window());
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == viewer.Window(); }));
        RECT r;
        GetWindowRect(viewer.List(), &r);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        INPUT click[2] = {};
        click[0].type = click[1].type = INPUT_MOUSE;
        click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, click, sizeof(INPUT));
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof gui;
        ASSERT_TRUE(WaitUntil([&] {
            return GetGUIThreadInfo(viewer.ThreadId(), &gui) && gui.hwndFocus == viewer.List();
        })) << "the list did not take the focus";

        HWND oldList = viewer.List();
        PressKeys(c.modifiers, c.key);
        if (c.command == kAbout) {
            HWND about = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (about = FindAboutBox(viewer.ProcessId())) != nullptr; }));
            // The box is found as soon as it exists; its controls may still be on their way.
            std::wstring texts;
            EXPECT_TRUE(WaitUntil([&] {
                texts.clear();
                EnumChildWindows(about, CollectChildText, reinterpret_cast<LPARAM>(&texts));
                return texts.find(L"|PLLogger Version 1.0|OK|") != std::wstring::npos;
            })) << texts;
            PostMessageW(about, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); }));
            EXPECT_EQ(Rows().Count(), 1);
            SendMessageW(viewer.Window(), WM_COMMAND, kDeleteAll, 0);
        } else {
            EXPECT_TRUE(WaitUntil([&] {
                HWND list = viewer.List();
                return list != nullptr && list != oldList && Rows().Count() == 0;
            })) << "the list was not emptied";
        }
        ASSERT_EQ(Rows().Count(), 0);
    }
}

}  // namespace
