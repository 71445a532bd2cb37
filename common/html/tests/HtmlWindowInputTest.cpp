// The HTML window base with desktop-wide state: the clipboard around a paste, real keystrokes through
// the thread's keyboard hook, and activation.
#include "common/html/HtmlWindowBase.h"

#include <gtest/gtest.h>

#include "common/clipboard/tests/ClipboardFixtures.h"
#include "common/clipboard/tests/ClipboardTestSupport.h"
#include "common/framework/ComHolders.h"
#include "common/html/tests/HtmlWindowTestSupport.h"

namespace pl {
namespace {

using pltest::FakeBrowser;
using pltest::PumpUntil;

const wchar_t kOwnPage[] = L"file:///C:/Penlark/html/english/gui/index.html";

bool OpenClipboardWithDeadline() {
    const DWORD start = GetTickCount();
    while (!OpenClipboard(nullptr)) {
        if (GetTickCount() - start > 5000) return false;
        Sleep(10);
    }
    return true;
}

void PutRichClipboard() {
    ASSERT_TRUE(OpenClipboardWithDeadline());
    EmptyClipboard();
    const bool put = PutRichFixture();
    CloseClipboard();
    ASSERT_TRUE(put);
}

struct ClipboardSnapshot {
    std::vector<UINT> formats;
    Bytes html;
    Bytes dib;
    std::wstring text;
};

ClipboardSnapshot TakeSnapshot() {
    ClipboardSnapshot snapshot;
    if (!OpenClipboardWithDeadline()) return snapshot;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        snapshot.formats.push_back(format);
    }
    snapshot.html = ClipboardBlockBytes(RegisterClipboardFormatW(kHtmlFormatName));
    snapshot.dib = ClipboardBlockBytes(CF_DIB);
    const HANDLE text = GetClipboardData(CF_UNICODETEXT);
    if (text) {
        const wchar_t* chars = static_cast<const wchar_t*>(GlobalLock(text));
        if (chars) snapshot.text = chars;
        GlobalUnlock(text);
    }
    CloseClipboard();
    return snapshot;
}

bool HasFormat(const ClipboardSnapshot& snapshot, UINT format) {
    for (UINT f : snapshot.formats) {
        if (f == format) return true;
    }
    return false;
}

class HtmlWindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(window_.Build(true));
        browser_ = &browsers_.Last();
    }
    void TearDown() override { window_.DestroyBrowser(); }
    void ShowPage(const std::wstring& script) {
        browser_->SetPage(kOwnPage, script);
        ASSERT_HRESULT_SUCCEEDED(window_.Navigate(kOwnPage));
        ASSERT_TRUE(browser_->Complete());
    }

    pltest::FakeBrowserInstaller browsers_;
    pltest::TestHtmlWindow window_;
    FakeBrowser* browser_ = nullptr;
};

TEST_F(HtmlWindowInputTest, PasteGivesThePagePlainTextAndRestoresTheWholeClipboard) {
    ShowPage(L"");  // no OnExternalPaste: the browser pastes
    PutRichClipboard();
    const ClipboardSnapshot before = TakeSnapshot();
    ASSERT_FALSE(before.html.empty());
    ASSERT_FALSE(before.dib.empty());

    ClipboardSnapshot duringPaste;
    browser_->Record().onExecCommand = [&](const std::wstring&) { duringPaste = TakeSnapshot(); };
    window_.Paste();

    EXPECT_EQ(std::vector<std::wstring>{before.text}, window_.pasteAsked);
    EXPECT_EQ(std::vector<std::wstring>{L"Paste"}, browser_->Record().execCommands);
    EXPECT_EQ(before.text, duringPaste.text);  // the page sees the text alone
    EXPECT_TRUE(duringPaste.html.empty());
    EXPECT_TRUE(duringPaste.dib.empty());

    const ClipboardSnapshot after = TakeSnapshot();
    EXPECT_EQ(before.text, after.text);
    EXPECT_EQ(before.html, after.html);
    EXPECT_EQ(before.dib, after.dib);
    EXPECT_TRUE(HasFormat(after, CF_ENHMETAFILE));
}

TEST_F(HtmlWindowInputTest, PageSeesTheEncodedTextAndCanRefuseThePaste) {
    ShowPage(L"var seen = []; function OnExternalPaste(before, text) { seen.push(before + ':' + text); return false; }");
    ASSERT_TRUE(OpenClipboardWithDeadline());
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, MakeTextBlock(L"<b>&lt;</b>"));
    CloseClipboard();

    window_.Paste();
    EXPECT_TRUE(browser_->Record().execCommands.empty());
    EXPECT_EQ(L"true:&lt;b&gt;&amp;lt;&lt;/b&gt;", browser_->Document()->Engine().EvaluateText(L"seen.join('|')"));
    EXPECT_EQ(L"<b>&lt;</b>", TakeSnapshot().text);

    // A window that refuses the text pastes nothing and asks the page nothing.
    window_.allowPaste = false;
    window_.Paste();
    EXPECT_EQ(L"1", browser_->Document()->Engine().EvaluateText(L"seen.length"));
    EXPECT_EQ(L"<b>&lt;</b>", TakeSnapshot().text);
}

// Another program holds the clipboard for a moment, shorter than the clipboard read's one retry: the
// backup fails, the text can still be read, and the browser's paste would take the user's rich content.
// Nothing may be pasted, and the page is not asked.
TEST_F(HtmlWindowInputTest, NothingIsPastedWhenTheClipboardCannotBeSaved) {
    ShowPage(L"var seen = 0; function OnExternalPaste(before, text) { ++seen; }");
    PutRichClipboard();
    const ClipboardSnapshot before = TakeSnapshot();
    ASSERT_FALSE(before.html.empty());
    {
        PeerHoldingClipboard peer;
        ASSERT_TRUE(peer.Start(300));
        window_.Paste();
        ASSERT_TRUE(peer.Release());
    }
    EXPECT_TRUE(browser_->Record().execCommands.empty());
    EXPECT_EQ(L"0", browser_->Document()->Engine().EvaluateText(L"seen"));
    EXPECT_TRUE(window_.pasteAsked.empty());
    const ClipboardSnapshot after = TakeSnapshot();
    EXPECT_EQ(before.text, after.text);
    EXPECT_EQ(before.html, after.html);
    EXPECT_EQ(before.dib, after.dib);
}

void PressKey(WORD key) {
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = key;
    inputs[1] = inputs[0];
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

TEST_F(HtmlWindowInputTest, KeystrokesReachThePageOnceHoweverOftenTheHookIsRegistered) {
    ShowPage(L"var deletes = 0; function OnExternalDelete(before) { if (before) ++deletes; }");
    browser_->Document()->SetHasFocus(true);
    ASSERT_TRUE(window_.RegisterKeyboardHook());
    ASSERT_TRUE(window_.RegisterKeyboardHook());  // as a window does at each page load
    SetForegroundWindow(window_.Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window_.Handle(); }));
    SetFocus(window_.Handle());

    PressKey(VK_DELETE);
    auto deletes = [&] { return browser_->Document()->Engine().EvaluateText(L"deletes"); };
    ASSERT_TRUE(PumpUntil([&] { return deletes() != L"0"; })) << "the keystroke never reached the hook";
    // Every handler of the thread runs within the one hook call that delivered the key.
    EXPECT_EQ(L"1", deletes());
}

TEST_F(HtmlWindowInputTest, HidingByTransparencyNeverActivatesTheWindow) {
    pltest::TestHtmlWindow other;
    ASSERT_HRESULT_SUCCEEDED(other.Build(true));
    SetForegroundWindow(other.Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other.Handle(); }));

    ShowWindow(window_.Handle(), SW_HIDE);
    ASSERT_TRUE(window_.SetWindowOpacity(0));
    const RECT rect = {100, 120, 500, 420};
    ASSERT_TRUE(window_.ShowWindowAt(rect, false));
    EXPECT_TRUE(IsWindowVisible(window_.Handle()));
    EXPECT_EQ(other.Handle(), GetForegroundWindow());
    EXPECT_EQ(other.Handle(), GetActiveWindow());
    RECT placed = {};
    GetWindowRect(window_.Handle(), &placed);
    EXPECT_EQ(100, placed.left);
    EXPECT_EQ(420, placed.bottom);
    BYTE alpha = 255;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window_.Handle(), nullptr, &alpha, &flags));
    EXPECT_EQ(0, alpha);
    EXPECT_TRUE(GetWindowLongW(window_.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);

    // Showing it for the user does activate it.
    ASSERT_TRUE(window_.SetWindowOpacity(255));
    ASSERT_TRUE(window_.ShowWindowAt(rect, true));
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window_.Handle(); }));
    other.DestroyBrowser();
}

}  // namespace
}  // namespace pl
