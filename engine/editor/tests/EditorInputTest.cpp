// The editor's keys and its paste limit, with the thread's key state and the user's clipboard.
#include "engine/editor/MainHtmlWindow.h"

#include <gtest/gtest.h>

#include "common/clipboard/tests/ClipboardFixtures.h"
#include "common/clipboard/tests/ClipboardTestSupport.h"
#include "engine/EngineMessages.h"
#include "engine/editor/tests/EditorTestSupport.h"

namespace pl {
namespace {

using pltest::EditorFixture;

void SetCtrl(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

bool OpenClipboardWithDeadline() {
    const DWORD start = GetTickCount();
    while (!OpenClipboard(nullptr)) {
        if (GetTickCount() - start > 5000) return false;
        Sleep(10);
    }
    return true;
}

void PutClipboard(const std::wstring& text, bool rich) {
    ASSERT_TRUE(OpenClipboardWithDeadline());
    EmptyClipboard();
    if (rich) PutRichFixture();
    if (!text.empty()) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(block);
        SetClipboardData(CF_UNICODETEXT, block);
    }
    CloseClipboard();
}

bool ClipboardHasHtml() {
    if (!OpenClipboardWithDeadline()) return false;
    const bool has = IsClipboardFormatAvailable(RegisterClipboardFormatW(kHtmlFormatName)) != FALSE;
    CloseClipboard();
    return has;
}

// The window in the foreground with the keyboard focus of this thread.
bool FocusWindow(HWND window) {
    SetForegroundWindow(window);
    SetFocus(window);
    return pltest::PumpUntil([&] { return GetFocus() == window; });
}

void PressKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::wstring WindowText(HWND window) {
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    return text;
}

class EditorInputTest : public ::testing::Test, public EditorFixture {
protected:
    void SetUp() override {
        SetPageScript(std::wstring(pltest::kFullPageScript) +
                      L"var keyAnswer = true; function OnExternalKeyDown(k, c) { return keyAnswer; }"
                      L"function OnExternalPaste(before, text) {}");
        Open(false);
        Browser().Document()->SetHasFocus(true);
        ASSERT_TRUE(FocusWindow(Editor().EditorWindow()));
        SetCtrl(false);
    }
    void TearDown() override { SetCtrl(false); }
};

// Every window of the editor's thread shares its keyboard hook. Keys typed into another of them reach
// that window, even when the editor's page would take every key it is given, and the editor acts on
// none of them; with the focus back in the editor the same keys are the page's again.
TEST_F(EditorInputTest, KeysTypedIntoAnotherWindowOfTheThreadAreNotTheEditors) {
    Browser().Document()->RunScript(L"keyAnswer = false;");  // the page would consume each key
    Editor().put_MultiLineTextEditor(0);                     // and Enter would save and close
    const HWND other = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 40, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    ASSERT_TRUE(FocusWindow(other));

    PressKeys({'A', 'B', VK_RETURN, 'C'});
    ASSERT_TRUE(pltest::PumpUntil([&] { return WindowText(other) == L"abc"; })) << "typed: " << WindowText(other);
    EXPECT_EQ(0u, CountCalls(L"OnExternalKeyDown"));
    EXPECT_EQ(0u, CountCalls(L"OnExternalKeyUp"));
    EXPECT_TRUE(notify.Named(WM_PL_APPLY_CHANGES).empty());
    // Asked directly, as the hook would ask it, the editor declines too.
    SetCtrl(true);
    EXPECT_FALSE(Editor().OnKeyDown('Z', false));
    EXPECT_FALSE(Editor().OnKeyDown('D', false));
    SetCtrl(false);
    EXPECT_TRUE(notify.Named(WM_PL_OPEN_DICTIONARY).empty());
    EXPECT_EQ(0u, CountCalls(L"OnExternalKeyDown"));

    ASSERT_TRUE(FocusWindow(Editor().EditorWindow()));
    PressKeys({'A'});
    ASSERT_TRUE(pltest::PumpUntil([&] { return CountCalls(L"OnExternalKeyDown") == 1; }));
    EXPECT_EQ(std::vector<std::wstring>{L"65,false"}, CallsTo(L"OnExternalKeyDown"));
    EXPECT_EQ(L"abc", WindowText(other));
    DestroyWindow(other);
}

TEST_F(EditorInputTest, HiddenEditorTakesNoKeys) {
    Editor().put_MultiLineTextEditor(0);
    Editor().ShowEditorWindow(false);
    ClearCalls();
    SetFocus(Editor().EditorWindow());  // even with the focus given back to its transparent window
    EXPECT_FALSE(Editor().OnKeyDown(VK_RETURN, false));
    EXPECT_FALSE(Editor().OnKeyDown('Q', false));
    EXPECT_TRUE(notify.Named(WM_PL_APPLY_CHANGES).empty());
    EXPECT_EQ(0u, CountCalls(L"OnExternalKeyDown"));
}

TEST_F(EditorInputTest, EnterSavesAndClosesOnlyASingleLineEditor) {
    MainHtmlWindow& editor = Editor();
    EXPECT_TRUE(editor.OnKeyDown(VK_RETURN, false) == false);  // multi-line: the page has it
    EXPECT_EQ(std::vector<std::wstring>{L"13,false"}, CallsTo(L"OnExternalKeyDown"));
    EXPECT_TRUE(notify.Named(WM_PL_APPLY_CHANGES).empty());

    editor.put_MultiLineTextEditor(0);
    EXPECT_TRUE(editor.OnKeyDown(VK_RETURN, false));
    EXPECT_EQ(1u, notify.Named(WM_PL_APPLY_CHANGES).size());
    ASSERT_TRUE(pltest::PumpUntil([&] { return !notify.Named(WM_PL_EDITOR_CLOSED).empty(); }));
    EXPECT_EQ(1u, notify.Named(WM_PL_EDITOR_CLOSED)[0].wParam);
}

TEST_F(EditorInputTest, CheckHotkeyRechecksOnceAndNeverReachesThePage) {
    pltest::ProductDword hotkey(L"ShortCutID", VK_F2);
    MainHtmlWindow& editor = Editor();
    EXPECT_TRUE(editor.OnKeyDown(VK_F2, false));
    EXPECT_EQ(1u, CountCalls(L"RecheckContent"));
    editor.SetHotkeyRecheck(false);
    EXPECT_TRUE(editor.OnKeyDown(VK_F2, false));
    EXPECT_EQ(1u, CountCalls(L"RecheckContent"));
    EXPECT_EQ(0u, CountCalls(L"OnExternalKeyDown"));
    // Another function key is the page's.
    EXPECT_FALSE(editor.OnKeyDown(VK_F3, false));
    EXPECT_EQ(1u, CountCalls(L"OnExternalKeyDown"));
}

TEST_F(EditorInputTest, CtrlKeysOpenToolsAndRecheck) {
    MainHtmlWindow& editor = Editor();
    SetCtrl(true);
    EXPECT_TRUE(editor.OnKeyDown('D', false));
    EXPECT_TRUE(editor.OnKeyDown('T', false));
    EXPECT_TRUE(editor.OnKeyDown('R', false));
    EXPECT_EQ(1u, notify.Named(WM_PL_OPEN_DICTIONARY).size());
    EXPECT_EQ(1u, notify.Named(WM_PL_OPEN_TEMPLATES).size());
    EXPECT_EQ(1u, CountCalls(L"RecheckContent"));
    // Without the focus the same key goes to the page.
    Browser().Document()->SetHasFocus(false);
    EXPECT_FALSE(editor.OnKeyDown('D', false));
    EXPECT_EQ(std::vector<std::wstring>{L"68,true"}, CallsTo(L"OnExternalKeyDown"));
}

TEST_F(EditorInputTest, PageAnswerDecidesWhetherAKeyIsConsumed) {
    MainHtmlWindow& editor = Editor();
    EXPECT_FALSE(editor.OnKeyDown('Q', false));
    Browser().Document()->RunScript(L"keyAnswer = false;");
    EXPECT_TRUE(editor.OnKeyDown('Q', false));
    EXPECT_FALSE(editor.OnKeyDown('Q', true));
    EXPECT_EQ(std::vector<std::wstring>{L"81,false"}, CallsTo(L"OnExternalKeyUp"));
}

TEST_F(EditorInputTest, PasteLimitIs3000Characters) {
    MainHtmlWindow& editor = Editor();
    PutClipboard(std::wstring(3000, L'a'), false);
    editor.Paste();
    EXPECT_EQ(std::vector<std::wstring>{L"Paste"}, Browser().Record().execCommands);
    EXPECT_TRUE(host.boxes.empty());

    PutClipboard(std::wstring(3001, L'a'), false);
    editor.Paste();
    EXPECT_EQ(1u, Browser().Record().execCommands.size());
    ASSERT_EQ(1u, host.boxes.size());
    EXPECT_EQ(L"You are attempting to paste a large ammount of text, exceeding the limitation of 3000 characters",
              host.boxes[0].text);
    EXPECT_EQ(L"Penlark", host.boxes[0].caption);

    PutClipboard(L"", false);
    editor.Paste();  // nothing to paste
    EXPECT_EQ(1u, Browser().Record().execCommands.size());
    EXPECT_EQ(1u, host.boxes.size());
}

// Another program holds the clipboard for a moment as the editor pastes, shorter than the clipboard
// read's retry: nothing could be saved, so nothing may replace the user's rich content, and nothing is
// pasted, although the text itself could be read.
TEST_F(EditorInputTest, FailedClipboardSaveLeavesTheUsersRichClipboard) {
    PutClipboard(L"rich text", true);
    ASSERT_TRUE(ClipboardHasHtml());
    {
        PeerHoldingClipboard peer;
        ASSERT_TRUE(peer.Start(300));
        Editor().Paste();
        ASSERT_TRUE(peer.Release());
    }
    EXPECT_TRUE(ClipboardHasHtml());
    EXPECT_EQ(L"rich text", CurrentClipboardText());
    EXPECT_TRUE(Browser().Record().execCommands.empty());
    EXPECT_EQ(0u, CountCalls(L"OnExternalPaste"));
}

}  // namespace
}  // namespace pl
