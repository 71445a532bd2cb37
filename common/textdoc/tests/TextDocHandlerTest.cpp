// The text document handler with the editor server of this process on a fake engine: the texts it
// refuses, the result it reads, and the paste into an edit control and an Internet Explorer document
// of this process with the user's clipboard kept aside; the paste that must not happen (no target, a
// target that is gone, a clipboard that does not take the result) and the keys it must not press.
#include <windows.h>
#include <mshtml.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/clipboard/ClipboardBackup.h"
#include "common/clipboard/tests/ClipboardFixtures.h"
#include "common/framework/ComPtr.h"
#include "common/proxy/PLEngineServerProxy.h"
#include "common/textdoc/TextDocHandler.h"
#include "common/wire/WireProtocol.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/iedocument/HtmlDocumentDouble.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/proxypeer/FakeEnrichment.h"

namespace {

using namespace pl::wire;

const DWORD kDeadlineMs = 10000;

struct PressedKey {
    BYTE virtualKey;
    BYTE scanCode;
    DWORD flags;
};
std::vector<PressedKey> g_keys;
bool g_passKeysOn = false;

void WINAPI RecordKey(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo) {
    g_keys.push_back({virtualKey, scanCode, flags});
    if (g_passKeysOn) keybd_event(virtualKey, scanCode, flags, extraInfo);
}

// The host's keeper as the hook's: the user's clipboard held aside, given back when the test says the
// application has the paste.
class TestKeeper : public pl::PasteClipboardKeeper {
public:
    pl::ClipboardBackup& Backup() override { return backup; }
    void PasteKeysSent() override { ++keysSent; }
    void PasteOver() override {
        ++over;
        backup.Restore();
    }
    pl::ClipboardBackup backup;
    int keysSent = 0;
    int over = 0;
};

bool OpenClipboardSoon() {
    return pltest::PumpUntil([] { return OpenClipboard(nullptr) != FALSE; }, 5000);
}

bool PutUserClipboard() {
    if (!OpenClipboardSoon()) return false;
    const bool ok = EmptyClipboard() && PutRichFixture();
    CloseClipboard();
    return ok;
}

std::wstring ClipboardTextNow() {
    if (!OpenClipboardSoon()) return L"<closed>";
    std::wstring text;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* data = static_cast<const wchar_t*>(GlobalLock(block))) {
            text = data;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

// The bitmap of the user's content: what a text paste over it would have lost.
Bytes ClipboardDibNow() {
    if (!OpenClipboardSoon()) return Bytes();
    Bytes dib = ClipboardBlockBytes(CF_DIB);
    CloseClipboard();
    return dib;
}

// A top-level window of this process with one focused child: an edit control, or an "Internet
// Explorer_Server" window that hands out a document double.
class TargetWindow {
public:
    enum Kind { Edit, Html };
    explicit TargetWindow(Kind kind) {
        WNDCLASSW frameClass = {};
        frameClass.lpfnWndProc = &DefWindowProcW;
        frameClass.hInstance = GetModuleHandleW(nullptr);
        frameClass.lpszClassName = L"PLTextDocTestFrame";
        RegisterClassW(&frameClass);
        WNDCLASSW htmlClass = {};
        htmlClass.lpfnWndProc = &HtmlProcedure;
        htmlClass.hInstance = GetModuleHandleW(nullptr);
        htmlClass.lpszClassName = L"Internet Explorer_Server";
        RegisterClassW(&htmlClass);
        frame_ = CreateWindowExW(0, L"PLTextDocTestFrame", L"text document test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 40, 40, 400, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (kind == Html) {
            g_model = std::make_shared<pltest::MarkupModel>();
            g_document.Attach(pltest::CreateHtmlDocumentDouble(g_model));
        }
        control_ = CreateWindowExW(0, kind == Edit ? L"EDIT" : L"Internet Explorer_Server", L"",
                                   WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 380, 150, frame_, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    }
    ~TargetWindow() {
        DestroyWindow(frame_);
        g_document.Reset();
        g_model.reset();
    }
    bool InFront() {
        SetForegroundWindow(frame_);
        SetFocus(control_);
        return pltest::PumpUntil([&] { return GetForegroundWindow() == frame_ && GetFocus() == control_; }, kDeadlineMs);
    }
    void SetText(const std::wstring& text) { SetWindowTextW(control_, text.c_str()); }
    std::wstring Text() const {
        wchar_t text[512] = {};
        GetWindowTextW(control_, text, 512);
        return text;
    }
    HWND Frame() const { return frame_; }
    HWND Control() const { return control_; }
    static std::shared_ptr<pltest::MarkupModel> g_model;

private:
    static LRESULT CALLBACK HtmlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        static const UINT getObject = RegisterWindowMessageW(L"WM_HTML_GETOBJECT");
        if (message == getObject && g_document) return LresultFromObject(IID_IHTMLDocument2, wParam, g_document.Get());
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static pl::ComPtr<IUnknown> g_document;
    HWND frame_ = nullptr;
    HWND control_ = nullptr;
};
std::shared_ptr<pltest::MarkupModel> TargetWindow::g_model;
pl::ComPtr<IUnknown> TargetWindow::g_document;

DWORD WINAPI AnswerWarningBox(void*) {
    const HWND box = pltest::FindDialogByCaption(L"Penlark", kDeadlineMs);
    return box && pltest::PressDialogButton(box, IDOK) ? 1 : 0;
}

// Another program's hold on the clipboard, from another thread, until released.
struct ClipboardHold {
    HANDLE opened, release;
};
DWORD WINAPI HoldClipboard(void* context) {
    ClipboardHold* hold = static_cast<ClipboardHold*>(context);
    // Opened for a window: Wine lets every opener without a window share an open clipboard.
    const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool opened = window && OpenClipboard(window);
    if (opened) SetEvent(hold->opened);
    if (opened) WaitForSingleObject(hold->release, kDeadlineMs);
    if (opened) CloseClipboard();
    if (window) DestroyWindow(window);
    return opened ? 1 : 0;
}

class TextDocHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        unmarshaler_ = pltest::RegisterHtmlDocumentUnmarshaler();
        previousCreator_ = pl::PLEngineServerProxy::SetEngineCreatorForTesting(&pltest::CreateFakeEngine);
        engine_ = pltest::FakeEnrichment::Create();
        pltest::SetNextFakeEngine(engine_);
        server_.reset(new pl::PLEngineServerProxy);
        ASSERT_TRUE(server_->CreateHiddenWindow());
        g_keys.clear();
        g_passKeysOn = false;
        previousKeys_ = pl::TextDocHandler::SetKeyEventForTesting(&RecordKey);
        ASSERT_TRUE(PutUserClipboard());
        userDib_ = ClipboardDibNow();
        ASSERT_FALSE(userDib_.empty());
    }
    void TearDown() override {
        pl::TextDocHandler::SetKeyEventForTesting(previousKeys_);
        server_.reset();
        pltest::SetNextFakeEngine(nullptr);
        pl::PLEngineServerProxy::SetEngineCreatorForTesting(previousCreator_);
        if (engine_) engine_->Release();
        if (unmarshaler_) CoRevokeClassObject(unmarshaler_);
        CoUninitialize();
    }
    // A handler with the text, and target (null: the resident program's own use).
    std::unique_ptr<pl::TextDocHandler> MakeHandler(const std::wstring& text, HWND target) {
        std::unique_ptr<pl::TextDocHandler> handler(new pl::TextDocHandler(true));
        handler->SetCheckText(text);
        handler->SetTargetWindow(target);
        handler->SetClipboardKeeper(&keeper_);
        return handler;
    }
    // The user's clipboard is back (its bitmap with it) and holds its own text.
    void ExpectUserClipboard() {
        EXPECT_EQ(std::wstring(kFixtureText), ClipboardTextNow());
        EXPECT_EQ(userDib_, ClipboardDibNow());
    }

    pltest::FakeEnrichment* engine_ = nullptr;
    std::unique_ptr<pl::PLEngineServerProxy> server_;
    pl::PLEngineServerProxy::EngineCreator previousCreator_ = nullptr;
    pl::TextDocHandler::KeyEventFn previousKeys_ = nullptr;
    DWORD unmarshaler_ = 0;
    TestKeeper keeper_;
    Bytes userDib_;
};

TEST_F(TextDocHandlerTest, TheTextsItRefusesOpenNoEditorAndOnlyTheTooLongOneShowsABox) {
    struct Case {
        std::wstring text;
        bool opens;
        bool box;
    } cases[] = {
        {L"c", false, false},
        {L"C", false, false},
        {std::wstring(3001, L'a'), false, true},
        {std::wstring(3000, L'a'), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size() == 1 ? std::string(1, static_cast<char>(c.text[0])) : std::to_string(c.text.size()));
        const size_t checksBefore = engine_->checks.size();
        std::unique_ptr<pl::TextDocHandler> handler = MakeHandler(c.text, nullptr);
        HANDLE closer = nullptr;
        if (c.box) {
            // The box is modal: it is answered from another thread while ShowPLWindow waits in it.
            closer = CreateThread(nullptr, 0, &AnswerWarningBox, nullptr, 0, nullptr);
        }
        EXPECT_EQ(c.opens, handler->ShowPLWindow());
        if (closer) {
            WaitForSingleObject(closer, kDeadlineMs);
            DWORD answered = 0;
            GetExitCodeThread(closer, &answered);
            CloseHandle(closer);
            EXPECT_EQ(1u, answered) << "no warning box";
            EXPECT_EQ(c.text, handler->ResultText());
        }
        EXPECT_EQ(checksBefore + (c.opens ? 1 : 0), engine_->checks.size());
        if (c.opens) EXPECT_EQ(c.text, engine_->checks.back().text);
        // The check was the handler's editor: its end frees the server for the next case.
        handler->OnEditorClosed(2);
    }
    EXPECT_TRUE(g_keys.empty()) << "keys pressed without a target";
}

TEST_F(TextDocHandlerTest, WithoutAServerTheEditorDoesNotOpen) {
    server_.reset();
    std::unique_ptr<pl::TextDocHandler> handler = MakeHandler(L"I recieve letters.", nullptr);
    EXPECT_FALSE(handler->ShowPLWindow());
    EXPECT_EQ(nullptr, handler->ClientProxy().Listener());
}

TEST_F(TextDocHandlerTest, TheResidentProgramsCheckTakesTheEditorsTextOrTheUnchangedTextAndTouchesNothing) {
    std::unique_ptr<pl::TextDocHandler> handler = MakeHandler(L"I recieve letters.", nullptr);
    ASSERT_TRUE(handler->ShowPLWindow());
    EXPECT_EQ(handler.get(), handler->ClientProxy().Listener());
    engine_->editorText = L"I receive letters.";
    handler->ReadEditorResult();
    EXPECT_EQ(L"I receive letters.", handler->ResultText());
    // An editor that gives nothing never empties the result.
    engine_->editorText = L"";
    handler->ReadEditorResult();
    EXPECT_EQ(L"I recieve letters.", handler->ResultText());
    engine_->editorText = L"I receive letters.";
    handler->ReadEditorResult();

    const DWORD sequence = GetClipboardSequenceNumber();
    EXPECT_TRUE(handler->PasteResult());
    handler->OnEditorClosed(2);
    EXPECT_EQ(L"I recieve letters.", handler->ResultText()) << "a rejected check keeps the unchanged text";
    EXPECT_EQ(nullptr, handler->ClientProxy().Listener());
    EXPECT_EQ(1, engine_->closeEditorCalls) << "the client still held the editor: it is closed";
    EXPECT_EQ(sequence, GetClipboardSequenceNumber()) << "the clipboard changed without a target";
    EXPECT_TRUE(g_keys.empty()) << "keys pressed without a target";
    EXPECT_EQ(0, keeper_.keysSent + keeper_.over);
}

TEST_F(TextDocHandlerTest, TheResultGoesIntoAnEditControlByTheKeyboardAndTheUsersClipboardComesBack) {
    TargetWindow target(TargetWindow::Edit);
    target.SetText(L"I recieve letters.");
    SendMessageW(target.Control(), EM_SETSEL, 0, -1);
    ASSERT_TRUE(target.InFront());
    std::unique_ptr<pl::TextDocHandler> handler = MakeHandler(L"I recieve letters.", target.Control());
    ASSERT_TRUE(handler->ShowPLWindow());
    EnableWindow(target.Control(), FALSE);  // as the host leaves it while the editor is open
    engine_->editorText = L"I receive letters.";
    g_passKeysOn = true;
    EXPECT_TRUE(handler->ApplyUserChanges());
    EXPECT_TRUE(handler->Applied());
    EXPECT_EQ(1, keeper_.keysSent);
    EXPECT_EQ(0, keeper_.over);
    EXPECT_TRUE(IsWindowEnabled(target.Control()));
    EXPECT_TRUE(pltest::PumpUntil([&] { return target.Text() == L"I receive letters."; }, kDeadlineMs))
        << "the control holds '" << std::string(target.Text().begin(), target.Text().end()) << "'";
    const std::vector<BYTE> pasteKeys = {VK_CONTROL, 'V', 'V', VK_CONTROL};
    ASSERT_EQ(pasteKeys.size(), g_keys.size());
    for (size_t i = 0; i < pasteKeys.size(); ++i) {
        EXPECT_EQ(pasteKeys[i], g_keys[i].virtualKey);
        EXPECT_EQ(i < 2 ? 0u : static_cast<DWORD>(KEYEVENTF_KEYUP), g_keys[i].flags);
    }
    // The host gives the clipboard back once the application took the paste.
    ASSERT_TRUE(keeper_.backup.Restore());
    ExpectUserClipboard();

    // A second apply while the same editor is open only reads the result again.
    engine_->editorText = L"I receive the letters.";
    g_keys.clear();
    EXPECT_TRUE(handler->ApplyUserChanges());
    EXPECT_EQ(L"I receive the letters.", handler->ResultText());
    EXPECT_TRUE(g_keys.empty());
    EXPECT_EQ(1, keeper_.keysSent);

    // Rejected: the unchanged text, and the selection collapses with one Right arrow.
    g_passKeysOn = false;
    handler->OnEditorClosed(2);
    ASSERT_EQ(2u, g_keys.size());
    EXPECT_EQ(VK_RIGHT, g_keys[0].virtualKey);
    EXPECT_EQ(158, g_keys[0].scanCode);
    EXPECT_EQ(0u, g_keys[0].flags);
    EXPECT_EQ(VK_RIGHT, g_keys[1].virtualKey);
    EXPECT_EQ(static_cast<DWORD>(KEYEVENTF_KEYUP), g_keys[1].flags);
}

TEST_F(TextDocHandlerTest, AnInternetExplorerDocumentTakesTheResultThroughItsPasteCommand) {
    TargetWindow target(TargetWindow::Html);
    TargetWindow::g_model->Parse(L"<p>I recieve letters.</p><p>Second.</p>");
    TargetWindow::g_model->selectionStart = 0;
    TargetWindow::g_model->selectionEnd = 18;
    ASSERT_TRUE(target.InFront());
    std::unique_ptr<pl::TextDocHandler> handler = MakeHandler(L"I recieve letters.", target.Control());
    ASSERT_TRUE(handler->ShowPLWindow());
    engine_->editorText = L"I receive letters.";
    EXPECT_TRUE(handler->ApplyUserChanges());
    EXPECT_EQ(1, TargetWindow::g_model->pastes);
    EXPECT_EQ(L"<p>I receive letters.</p><p>Second.</p>", TargetWindow::g_model->Markup());
    EXPECT_TRUE(g_keys.empty()) << "the document's paste needs no keys";
    // The command is done when it returns: the clipboard is back at once.
    EXPECT_EQ(0, keeper_.keysSent);
    EXPECT_EQ(1, keeper_.over);
    ExpectUserClipboard();
}

TEST_F(TextDocHandlerTest, APasteThatCannotReachTheTargetIsAbandonedWithTheClipboardBack) {
    struct Case {
        const char* name;
        TargetWindow::Kind kind;
        bool destroyTarget;     // the target went away while the editor was open
        bool holdClipboard;     // another program holds the clipboard when the result goes in
    } cases[] = {
        {"target gone", TargetWindow::Edit, true, false},
        {"clipboard held", TargetWindow::Edit, false, true},
        {"document gone", TargetWindow::Html, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_keys.clear();
        keeper_.keysSent = keeper_.over = 0;
        TargetWindow target(c.kind);
        if (c.kind == TargetWindow::Edit) target.SetText(L"I recieve letters.");
        ASSERT_TRUE(target.InFront());
        std::unique_ptr<pl::TextDocHandler> handler = MakeHandler(L"I recieve letters.", target.Control());
        ASSERT_TRUE(handler->ShowPLWindow());
        engine_->editorText = L"I receive letters.";
        handler->ReadEditorResult();
        if (c.destroyTarget) DestroyWindow(target.Frame());
        HANDLE release = nullptr;
        HANDLE holder = nullptr;
        if (c.holdClipboard) {
            // The user's content is already held aside; then another thread takes the clipboard.
            ASSERT_TRUE(keeper_.backup.Save());
            release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            static ClipboardHold hold;
            hold = {opened, release};
            holder = CreateThread(nullptr, 0, &HoldClipboard, &hold, 0, nullptr);
            ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(opened, kDeadlineMs));
            CloseHandle(opened);
        }
        EXPECT_FALSE(handler->PasteResult());
        if (holder) {
            SetEvent(release);
            WaitForSingleObject(holder, kDeadlineMs);
            CloseHandle(holder);
            CloseHandle(release);
            // The keeper's restore met the held clipboard: it goes back now.
            if (keeper_.backup.IsSaved()) ASSERT_TRUE(keeper_.backup.Restore());
        }
        EXPECT_TRUE(g_keys.empty()) << "paste keys pressed though the paste could not go into the target";
        EXPECT_EQ(0, keeper_.keysSent);
        EXPECT_EQ(1, keeper_.over);
        EXPECT_FALSE(keeper_.backup.IsSaved());
        ExpectUserClipboard();
        handler->OnEditorClosed(2);
    }
}

}  // namespace
