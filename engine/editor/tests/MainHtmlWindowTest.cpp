// The editor window on a fake browser: hidden creation and reuse, the close outcomes and their
// messages, transparency, the calls queued until the page is ready, and the page calls for words and
// phrases over an in-memory text area.
#include "engine/editor/MainHtmlWindow.h"

#include <gtest/gtest.h>

#include "engine/EngineMessages.h"
#include "engine/editor/tests/EditorTestSupport.h"

namespace pl {
namespace {

using pltest::EditorFixture;
using pltest::PumpUntil;

BYTE AlphaOf(HWND window) {
    BYTE alpha = 255;
    DWORD flags = 0;
    COLORREF key = 0;
    if (!GetLayeredWindowAttributes(window, &key, &alpha, &flags)) return 255;
    return alpha;
}

class MainHtmlWindowTest : public ::testing::Test, public EditorFixture {};

TEST_F(MainHtmlWindowTest, HiddenEditorStartsOffScreenAndEndsTransparentAtItsRectangle) {
    pltest::ProductDword debug(L"DebugEditor", 0);
    MainHtmlWindow& editor = Open(true, false);
    const HWND window = editor.EditorWindow();
    ASSERT_TRUE(window);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(L"Penlark class", className);
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    EXPECT_STREQ(L"Penlark Kestrow", caption);

    EXPECT_TRUE(editor.IsHidden());
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(0, AlphaOf(window));
    EXPECT_EQ(1u, CountCalls(L"ResetEditor"));
    RECT placed = {};
    GetWindowRect(window, &placed);
    EXPECT_GE(placed.left, 0);  // moved from just left of the screen to its rectangle
    EXPECT_EQ(810, placed.right - placed.left);

    // The transparency timer puts the hidden editor back to transparent, half with DebugEditor.
    SetLayeredWindowAttributes(window, 0, 200, LWA_ALPHA);
    SendMessageW(window, WM_TIMER, kEditorTransparencyTimer, 0);
    EXPECT_EQ(0, AlphaOf(window));
    pltest::ProductDword debugOn(L"DebugEditor", 1);
    SendMessageW(window, WM_TIMER, kEditorTransparencyTimer, 0);
    EXPECT_EQ(127, AlphaOf(window));

    // The load report reaches the engine window; a new text shows the editor.
    editor.OnLoadDone();
    ASSERT_TRUE(PumpUntil([&] { return !notify.Named(WM_PL_EDITOR_LOADED).empty(); }));
    Bstr text(L"a<b&c\u00A0d");
    ASSERT_EQ(S_OK, editor.InitializeText(text.Get()));
    EXPECT_FALSE(editor.IsHidden());
    EXPECT_EQ(255, AlphaOf(window));
    EXPECT_EQ(std::vector<std::wstring>{L"\"a&lt;b&amp;c d\""}, CallsTo(L"OnInitText"));
}

TEST_F(MainHtmlWindowTest, ReusedEditorStartsEachTextRejectedAndUnsaved) {
    MainHtmlWindow& editor = Open(false);
    Browser().Document()->RunScript(L"plainText = 'the saved text';");
    Bstr first(L"first");
    editor.InitializeText(first.Get());
    editor.SaveFromPage();
    EXPECT_EQ(1u, notify.Named(WM_PL_APPLY_CHANGES).size());
    editor.CloseFromPage();
    ASSERT_TRUE(PumpUntil([&] { return notify.Named(WM_PL_EDITOR_CLOSED).size() == 1; }));
    EXPECT_EQ(1u, notify.Named(WM_PL_EDITOR_CLOSED)[0].wParam);
    EXPECT_EQ(1u, notify.Named(WM_PL_APPLY_CHANGES).size());  // sent once
    Bstr result;
    editor.GetResultString(result.Out());
    EXPECT_EQ(L"the saved text", result.ToString());
    // Singleton: kept, hidden, with its page.
    EXPECT_TRUE(IsWindow(editor.EditorWindow()));
    EXPECT_TRUE(editor.IsHidden());
    EXPECT_TRUE(editor.IsPageReady());

    // The next text in the same window: a plain Close rejects.
    Bstr second(L"second");
    editor.InitializeText(second.Get());
    editor.CloseFromPage();
    ASSERT_TRUE(PumpUntil([&] { return notify.Named(WM_PL_EDITOR_CLOSED).size() == 2; }));
    EXPECT_EQ(2u, notify.Named(WM_PL_EDITOR_CLOSED)[1].wParam);
}

TEST_F(MainHtmlWindowTest, HidingAClosedEditorNeverActivatesIt) {
    MainHtmlWindow& editor = Open(false);
    const HWND other = CreateWindowExW(0, L"STATIC", L"user's window", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other; }));
    SendMessageW(editor.EditorWindow(), WM_CLOSE, 0, 0);
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(editor.IsHidden());
    EXPECT_EQ(other, GetForegroundWindow());
    DestroyWindow(other);
}

TEST_F(MainHtmlWindowTest, CloseWindowMessageDestroysEvenASingletonEditorOnce) {
    MainHtmlWindow& editor = Open(false);
    const HWND window = editor.EditorWindow();
    editor.SetOutcome(1);
    EXPECT_EQ(1, SendMessageW(window, WM_PL_CLOSE_WINDOW, 0, 0));
    EXPECT_FALSE(IsWindow(window));
    ASSERT_TRUE(PumpUntil([&] { return notify.Named(WM_PL_EDITOR_CLOSED).size() == 1; }));
    EXPECT_EQ(2u, notify.Named(WM_PL_EDITOR_CLOSED)[0].wParam);
    EXPECT_FALSE(editor.IsPageReady());
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(1u, notify.Named(WM_PL_EDITOR_CLOSED).size());
}

TEST_F(MainHtmlWindowTest, CloseThroughThePageAndWithoutIt) {
    {
        MainHtmlWindow& editor = Open(false);
        SendMessageW(editor.EditorWindow(), WM_PL_CLOSE_WINDOW, 1, 0);
        EXPECT_EQ(1u, CountCalls(L"closePlWindow"));
        SendMessageW(editor.EditorWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_EQ(2u, CountCalls(L"closePlWindow"));
        EXPECT_TRUE(notify.Named(WM_PL_EDITOR_CLOSED).empty());  // the page decides
        // The page's close comes back as WM_CLOSE; the closing flag makes it destroy the window.
        host.singleton = true;
        editor.CloseFromPage();
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor.EditorWindow()); }));
    }
}

TEST_F(MainHtmlWindowTest, SystemCloseWithoutThePageFunctionClosesThroughTheWindow) {
    SetPageScript(L"function GetPlainText() { return ''; }");
    host.singleton = false;
    MainHtmlWindow& editor = Open(false);
    const HWND window = editor.EditorWindow();
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(PumpUntil([&] { return notify.Named(WM_PL_EDITOR_CLOSED).size() == 1; }));
    EXPECT_EQ(2u, notify.Named(WM_PL_EDITOR_CLOSED)[0].wParam);
    EXPECT_FALSE(IsWindow(window));  // not a singleton: destroyed
}

TEST_F(MainHtmlWindowTest, TransparencyPercentIsClampedAndWaitsWhileHidden) {
    MainHtmlWindow& editor = Open(false);
    const HWND window = editor.EditorWindow();
    const struct {
        WPARAM percent;
        BYTE alpha;
    } cases[] = {{50, 127}, {100, 255}, {0, 0}, {101, 255}, {200, 255}, {0x132, 127}};
    for (const auto& c : cases) {
        SendMessageW(window, WM_PL_SET_TRANSPARENCY, c.percent, 0);
        EXPECT_EQ(c.alpha, editor.ShownAlpha()) << c.percent;
        EXPECT_EQ(c.alpha, AlphaOf(window)) << c.percent;
    }
    SendMessageW(window, WM_CLOSE, 0, 0);  // hidden
    SendMessageW(window, WM_PL_SET_TRANSPARENCY, 80, 0);
    EXPECT_EQ(204, editor.ShownAlpha());
    EXPECT_EQ(0, AlphaOf(window));
    Bstr text(L"x");
    editor.InitializeText(text.Get());
    EXPECT_EQ(204, AlphaOf(window));
}

TEST_F(MainHtmlWindowTest, SetSizeTakesExactlyTheGivenSize) {
    MainHtmlWindow& editor = Open(false);
    SendMessageW(editor.EditorWindow(), WM_PL_EDITOR_SET_SIZE, 900, 700);
    RECT rect = {};
    GetWindowRect(editor.EditorWindow(), &rect);
    EXPECT_EQ(900, rect.right - rect.left);
    EXPECT_EQ(700, rect.bottom - rect.top);
}

TEST_F(MainHtmlWindowTest, CallsBeforeTheLoadWaitAndServerHtmlGoesOnlyToTheFeedbackFrame) {
    MainHtmlWindow& editor = Open(false, false);
    editor.ShowWaitingAnimation();
    editor.AlertConnectionError();
    Bstr html(L"<script>external.Save()</script>");
    editor.ShowServerFeedback(400, 300, html.Get());
    EXPECT_EQ(0u, CountCalls(L"Show_WaitingScreen") + CountCalls(L"Show_ConnectionErrorWarning") +
                      CountCalls(L"ShowServerFeedbackNew"));
    editor.OnLoadDone();
    EXPECT_EQ(0u, CountCalls(L"Show_WaitingScreen"));
    EXPECT_EQ(1u, CountCalls(L"Show_ConnectionErrorWarning"));
    EXPECT_EQ(std::vector<std::wstring>{L"\"400\",\"300\",\"<script>external.Save()</script>\""},
              CallsTo(L"ShowServerFeedbackNew"));
    editor.OnLoadDone();  // a second load report shows nothing again
    EXPECT_EQ(1u, CountCalls(L"ShowServerFeedbackNew"));
    EXPECT_EQ(0u, CountCalls(L"OnInitText"));
    // Once ready, calls run at once.
    editor.HideWaitingAnimation(VARIANT_TRUE, 'e');
    EXPECT_EQ(1u, CountCalls(L"Hide_WaitingScreen"));
}

TEST_F(MainHtmlWindowTest, WordsAndPhrasesReachThePageEncodedWithTheirRanges) {
    SetTextAreaHtml(u"0123456789x&lt;y and more text here");
    MainHtmlWindow& editor = Open(false);
    Bstr plain(L"0123456789x<y and more text here");
    editor.InitializeText(plain.Get());
    Bstr word(L"x<y");
    ASSERT_EQ(S_OK, editor.AssignIdToWord(word.Get(), 5, 10));
    EXPECT_EQ(std::vector<std::wstring>{L"\"x&lt;y\",\"wid5\",10,\"10-13\""}, CallsTo(L"OnAssignIdToWord"));

    editor.CheckTextDone(0, 1);
    Bstr phrase(L"a<b");
    editor.HighlightPhrase(phrase.Get(), 1024, 2, 14);
    editor.UpdateHighlightPhrase(phrase.Get(), 1024, 0, 14);
    const std::vector<std::wstring> expected = {L"\"a&lt;b\",\"pl1024\",2,14,\"14-17\"",
                                                L"\"a&lt;b\",\"pl1024\",0,14,\"14-17\""};
    EXPECT_EQ(expected, CallsTo(L"OnHighlightPhrase"));

    // Beyond the page's text: reported, and the page still gets the call.
    Bstr beyond(L"zz");
    editor.HighlightPhrase(beyond.Get(), 1025, 1, 500);
    ASSERT_FALSE(host.scriptErrors.empty());
    EXPECT_EQ(L"Client<>Jscript out of sync!", host.scriptErrors.back().caption);
    EXPECT_EQ(3u, CountCalls(L"OnHighlightPhrase"));
}

TEST_F(MainHtmlWindowTest, WordIdsAreCheckedBeforeTheyReachTheWordTable) {
    SetTextAreaHtml(u"<span id=\"wid1\">one</span> <span id=\"wid2\">two</span> <span id=\"wid2000000000\">x</span>");
    MainHtmlWindow& editor = Open(false);
    Browser().Document()->RunScript(L"plainText = 'one two x';");
    Bstr text(L"one two x");
    editor.InitializeText(text.Get());
    Bstr one(L"one"), two(L"two");
    EXPECT_EQ(E_INVALIDARG, editor.AssignIdToWord(one.Get(), 0, 0));
    EXPECT_EQ(E_INVALIDARG, editor.AssignIdToWord(one.Get(), -4, 0));
    EXPECT_EQ(0u, CountCalls(L"OnAssignIdToWord"));
    ASSERT_EQ(S_OK, editor.AssignIdToWord(one.Get(), 1, 0));
    ASSERT_EQ(S_OK, editor.AssignIdToWord(two.Get(), 2, 4));

    ASSERT_EQ(S_OK, editor.CacheWordsPos());
    const std::vector<pltest::ReceivedMessage> words = notify.Named(WM_PL_NOTIFY_WORD_DATA);
    ASSERT_EQ(2u, words.size());  // the stray id neither indexes nor grows the table
    EXPECT_EQ(L"one", words[0].wordText);
    EXPECT_EQ(1, words[0].lParam);
    EXPECT_EQ(4u, words[1].wParam);
    EXPECT_EQ(2, words[1].lParam);

    const struct {
        ULONG id;
        INT position;
    } cases[] = {{0, -1}, {1, 0}, {2, 4}, {3, -1}, {2000000000, -1}, {0xFFFFFFFF, -1}};
    for (const auto& c : cases) {
        INT position = 99;
        editor.GetWordPos(c.id, &position);
        EXPECT_EQ(c.position, position) << c.id;
    }
}

TEST_F(MainHtmlWindowTest, PageFunctionsThatThrowAreUnexpected) {
    MainHtmlWindow& editor = Open(false);
    Bstr text(L"t");
    EXPECT_EQ(S_OK, editor.SetWordText(3, text.Get()));
    EXPECT_EQ(std::vector<std::wstring>{L"\"wid3\",\"t\""}, CallsTo(L"SetWordText"));
    EXPECT_EQ(E_UNEXPECTED, editor.SetInterWordsText(0, 4, text.Get()));
    EXPECT_EQ(std::vector<std::wstring>{L"\"\",\"wid4\",\"t\""}, CallsTo(L"SetInterWordsText"));
    BSTR missing = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(S_OK, editor.GetWordText(3, &missing));  // the page has no GetWordText
    EXPECT_EQ(nullptr, missing);
}

TEST_F(MainHtmlWindowTest, MissingPageFileIsReportedAndCreatesNothing) {
    SetPageScript(L"");
    MainHtmlWindow* created = nullptr;
    {
        EngineEditor* editor = nullptr;
        ASSERT_EQ(S_OK, CreateMainHtmlWindowEditor(&editor));
        created = static_cast<MainHtmlWindow*>(editor);
    }
    created->SetPageFolder(L"C:\\no such folder\\");
    INT64 window = 0;
    EXPECT_EQ(E_UNEXPECTED, created->ShowMainWindow(0, 0, &window));
    EXPECT_EQ(0, window);
    EXPECT_EQ(nullptr, created->EditorWindow());
    ASSERT_EQ(1u, host.boxes.size());
    EXPECT_EQ(L"ERROR", host.boxes[0].caption);
    created->Release();
}

TEST(EditorCreator, EngineMakesEditorWindowsOnceWired) {
    UseMainHtmlWindowEditors();
    EngineEditor* editor = nullptr;
    ASSERT_EQ(S_OK, CreateEngineEditor(&editor));
    ASSERT_NE(nullptr, editor);
    EXPECT_NE(nullptr, dynamic_cast<MainHtmlWindow*>(editor));
    EXPECT_EQ(nullptr, editor->EditorWindow());
    editor->Release();
    SetEditorCreator(nullptr);
}

}  // namespace
}  // namespace pl
