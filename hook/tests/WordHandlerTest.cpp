// The Word document handler against the Word double (winword.exe, reached across processes through
// IDispatch as the hook library inside Word reaches Word), with the editor server of this process on an
// engine whose word cache a test writes: the part that goes to the editor and its words' positions, the
// result written back word by word with each word's formatting kept, the re-selection after a reject,
// the next parts of a long text through the focus-window object's messages, and Word's refusal shown in
// the detailed box.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/framework/ComHolders.h"
#include "common/proxy/PLEngineServerProxy.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireProtocol.h"
#include "hook/HookFocusWndObject.h"
#include "hook/OfficeAccess.h"
#include "hook/tests/HookTestSupport.h"
#include "hook/word/DocHandler.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/officedoubles/OfficeDoubleClient.h"
#include "testing/proxypeer/FakeEnrichment.h"

namespace hooktest {
namespace {

using namespace pl::wire;

const DWORD kDeadlineMs = 15000;

// The engine after the user's edit: the editor's text with the words that survived marked "{id:text}",
// answering the word requests with the engine's lookup rules (an id that is gone stands for the next
// larger one).
class WordEngine : public pltest::FakeEnrichment {
public:
    void Edit(const std::wstring& marked) {
        cache_.clear();
        editorText.clear();
        for (size_t i = 0; i < marked.size(); ++i) {
            if (marked[i] != L'{') {
                editorText += marked[i];
                continue;
            }
            const size_t colon = marked.find(L':', i), close = marked.find(L'}', colon);
            const UINT id = static_cast<UINT>(std::stoul(marked.substr(i + 1, colon - i - 1)));
            cache_[id] = {editorText.size(), marked.substr(colon + 1, close - colon - 1)};
            editorText += cache_[id].second;
            i = close;
        }
    }
    STDMETHODIMP GetWordText(UINT wordId, BSTR* word) override {
        const auto found = cache_.find(wordId);
        if (found == cache_.end()) return E_INVALIDARG;
        *word = SysAllocString(found->second.second.c_str());
        return S_OK;
    }
    STDMETHODIMP GetInterWordsText(UINT after, UINT before, UINT* updated, BSTR* text) override {
        interWordsCalls.push_back({after, before});
        size_t start = 0, end = editorText.size();
        if (after) {
            const auto found = cache_.lower_bound(after);
            if (found != cache_.end()) start = found->second.first + found->second.second.size();
        }
        if (before) {
            const auto found = cache_.lower_bound(before);
            *updated = found == cache_.end() ? 0 : found->first;
            if (found != cache_.end()) end = found->second.first;
        }
        if (end < start) return E_UNEXPECTED;
        *text = SysAllocString(editorText.substr(start, end - start).c_str());
        return S_OK;
    }

private:
    std::map<UINT, std::pair<size_t, std::wstring>> cache_;
};

// The editor server of this test process: the server proxy's hidden window on a scripted Word engine.
struct EditorServer {
    bool Start() {
        previousCreator = pl::PLEngineServerProxy::SetEngineCreatorForTesting(&pltest::CreateFakeEngine);
        engine = new WordEngine;
        engine->AddRef();
        pltest::SetNextFakeEngine(engine);
        server.reset(new pl::PLEngineServerProxy);
        if (!server->CreateHiddenWindow()) return false;
        window = FindWindowW(peer::kServerProxyClass, nullptr);
        return window != nullptr;
    }
    void Stop() {
        server.reset();
        pltest::SetNextFakeEngine(nullptr);
        pl::PLEngineServerProxy::SetEngineCreatorForTesting(previousCreator);
        if (engine) engine->Release();
        engine = nullptr;
    }

    WordEngine* engine = nullptr;
    std::unique_ptr<pl::PLEngineServerProxy> server;
    HWND window = nullptr;
    pl::PLEngineServerProxy::EngineCreator previousCreator = nullptr;
};

class WordHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        ASSERT_TRUE(word_.Start(L"winword.exe"));
        // Across processes the double answers IDispatch only, not Word's own interface id, which the
        // hook library inside Word queries.
        application_ = pl::GetRunningOfficeApplication(L"Word.Application");
        ASSERT_TRUE(application_) << "Word's application object across processes";
        const HWND main = FindWindowW(L"OpusApp", nullptr);
        editorWindow_ = FindWindowExW(main, nullptr, L"_WwG", nullptr);
        ASSERT_NE(nullptr, editorWindow_);
        ASSERT_TRUE(editorServer_.Start());
        engine_ = editorServer_.engine;
        serverWindow_ = editorServer_.window;
        ASSERT_NE(nullptr, serverWindow_);
    }
    void TearDown() override {
        handler_.reset();
        pltest::PumpUntil([] { return pl::HookFocusWndObject::Count() == 0; }, kDeadlineMs);
        editorServer_.Stop();
        application_.Reset();
        word_.Quit();
        OleUninitialize();
    }

    // The document, each word (a run of letters and its punctuation) in an attribute of its own: 1, 2, ...
    void Document(const std::wstring& text) { ASSERT_TRUE(word_.SetDocumentWithWordFormats(text)); }
    void Select(long start, long end) { ASSERT_TRUE(word_.SelectInDocument(start, end)); }
    std::wstring Text() { return word_.DocumentText(); }
    std::pair<long, long> Selection() { return word_.DocumentSelection(); }
    // One digit per character, as the double keeps them ("0" where no word's attribute is).
    std::wstring Formats() { return word_.DocumentFormats(); }
    // A new handler for the Word editor window that prepared its part and opened the editor on it.
    void Open(bool notCompose = true) {
        handler_.reset(new pl::DocHandler(application_, editorWindow_, serverWindow_));
        ASSERT_TRUE(handler_->PrepareText(notCompose));
        ASSERT_TRUE(handler_->ShowEditor());
    }
    std::vector<std::wstring> EnumeratedWords(size_t check) {
        std::vector<std::wstring> words;
        if (check >= engine_->checks.size()) return words;
        for (const pltest::EnumeratedWord& word : engine_->checks[check].words) {
            words.push_back(word.text + L"@" + std::to_wstring(word.startPosition));
        }
        return words;
    }

    pl::officedouble::OfficeDoubleProcess word_;
    pl::Automation application_;
    HWND editorWindow_ = nullptr;
    EditorServer editorServer_;
    WordEngine* engine_ = nullptr;
    HWND serverWindow_ = nullptr;
    std::unique_ptr<pl::DocHandler> handler_;
};

TEST_F(WordHandlerTest, ThePartGoesToTheEditorWithItsWordsPositions) {
    struct Case {
        const char* what;
        std::wstring document;
        long selectStart, selectEnd;
        std::wstring text;
        std::vector<std::wstring> words;
        bool hasSelection;
    } cases[] = {
        {"nothing selected: the paragraph at the caret", L"First one.\rThe second, here.\r", 13, 13,
         L"The second, here.", {L"The@0", L"second,@4", L"here.@12"}, false},
        {"two characters are no selection", L"First one.\rThe second, here.\r", 12, 14, L"The second, here.",
         {L"The@0", L"second,@4", L"here.@12"}, false},
        {"three characters are, widened to whole words", L"First one.\rThe second, here.\r", 2, 5, L"First ",
         {L"First@0"}, true},
        {"a blank paragraph at the caret: the one before it", L"First one.\r   \rLast.\r", 12, 12, L"First one.",
         {L"First@0", L"one.@6"}, false},
        {"a blank first paragraph: the one after it", L"  \rLast words.\r", 0, 0, L"Last words.",
         {L"Last@0", L"words.@5"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document(c.document);
        Select(c.selectStart, c.selectEnd);
        engine_->checks.clear();
        Open();
        EXPECT_EQ(c.hasSelection, handler_->HasSelection());
        ASSERT_EQ(1u, engine_->checks.size());
        EXPECT_EQ(c.text, engine_->checks[0].text);
        EXPECT_EQ(GetAncestor(editorWindow_, GA_ROOT), engine_->checks[0].parent);
        EXPECT_EQ(c.words, EnumeratedWords(0));
        // The part going to the editor is what Word shows selected (without the blanks after its last word).
        const std::pair<long, long> selection = Selection();
        EXPECT_EQ(static_cast<long>(c.text.find_last_not_of(L' ') + 1), selection.second - selection.first);
        handler_->HandlePLWindowClosed(pl::DocHandler::kRejected);
        handler_.reset();
    }
}

TEST_F(WordHandlerTest, AnAcceptedResultIsWrittenWordByWordAndEachWordKeepsItsFormatting) {
    struct Case {
        const char* what;
        std::wstring edited;
        std::wstring text;
        std::wstring formats;
    } cases[] = {
        {"one word corrected", L"{1:Hello} {2:brave} {3:knew} {4:world.}", L"Hello brave knew world.\rNext\r",
         L"11111022222033330444444055550"},
        {"a word deleted", L"{1:Hello} {3:new} {4:world.}", L"Hello new world.\rNext\r", L"1111103330444444055550"},
        {"the last word deleted", L"{1:Hello} {2:brave} {3:new}", L"Hello brave new\rNext\r",
         L"111110222220333055550"},
        {"text typed before the first and after the last word", L"Oh, {1:Hello} {2:brave} {3:new} {4:world.} Bye.",
         L"Oh, Hello brave new world. Bye.\rNext\r", L"1111111110222220333044444444444055550"},
        {"every word deleted", L"Gone", L"Gone\rNext\r", L"1111055550"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document(L"Hello brave new world.\rNext\r");
        Select(3, 3);
        engine_->checks.clear();
        Open();
        ASSERT_EQ(4u, handler_->Words().Words().size());
        engine_->Edit(c.edited);
        EXPECT_TRUE(handler_->ApplyChanges());
        EXPECT_FALSE(handler_->ApplyBoxShown());
        EXPECT_EQ(c.text, Text());
        EXPECT_EQ(c.formats, Formats());
        // The caret goes after the text written.
        const std::pair<long, long> selection = Selection();
        EXPECT_EQ(selection.first, selection.second);
        EXPECT_EQ(static_cast<long>(c.text.find(L'\r')), selection.first);
        handler_->HandlePLWindowClosed(pl::DocHandler::kAccepted);
        handler_.reset();
    }
}

TEST_F(WordHandlerTest, RejectingSelectsAgainWhatTheUserHadSelected) {
    Document(L"Hello brave new world.\r");
    // Part of a word: the part going to the editor is widened to the whole word.
    Select(7, 10);
    Open();
    EXPECT_EQ(L"brave ", engine_->checks[0].text);
    EXPECT_EQ(std::make_pair(6L, 11L), Selection());
    EXPECT_TRUE(handler_->HandlePLWindowClosed(pl::DocHandler::kRejected));
    EXPECT_EQ(std::make_pair(7L, 10L), Selection());
    EXPECT_EQ(L"Hello brave new world.\r", Text());
}

TEST_F(WordHandlerTest, ALongTextGoesParagraphByParagraphThroughTheObjectsMessages) {
    // Three paragraphs of 1200 characters, all selected: over 3000, so the first goes, then the others as
    // next parts when the engine asks.
    std::wstring paragraphs[3];
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 200; ++i) paragraphs[p] += L"wd" + std::to_wstring(p) + L"xy ";
        paragraphs[p].pop_back();
        paragraphs[p] += L'.';
    }
    Document(paragraphs[0] + L"\r" + paragraphs[1] + L"\r\r" + paragraphs[2] + L"\r");
    Select(0, 3 * 1201 + 1);
    ASSERT_TRUE(pl::HookFocusWndObject::CheckWordDocument(editorWindow_, application_, true));
    pl::HookFocusWndObject* object = pl::HookFocusWndObject::Find(editorWindow_);
    ASSERT_NE(nullptr, object);
    ASSERT_NE(nullptr, object->WordHandler());
    EXPECT_FALSE(IsWindowEnabled(editorWindow_));
    ASSERT_EQ(1u, engine_->checks.size());
    EXPECT_EQ(paragraphs[0], engine_->checks[0].text);
    EXPECT_EQ(200u, engine_->checks[0].words.size());

    const HWND window = object->Handle();
    // The engine's questions come through the server and the client proxy to the object's window.
    for (int p = 1; p < 3; ++p) {
        EXPECT_EQ(TRUE, SendMessageW(window, engine::WM_PL_IS_NEXT_DOC_TEXT, 0, 0)) << p;
        EXPECT_EQ(1, SendMessageW(window, engine::WM_PL_CHECK_NEXT_DOC_TEXT, 0, 0)) << p;
        ASSERT_EQ(static_cast<size_t>(p + 1), engine_->checks.size());
        EXPECT_EQ(paragraphs[p], engine_->checks[p].text) << "the blank paragraph is passed over";
        EXPECT_EQ(L"wd" + std::to_wstring(p) + L"xy@0", EnumeratedWords(p).front());
    }
    EXPECT_EQ(FALSE, SendMessageW(window, engine::WM_PL_IS_NEXT_DOC_TEXT, 0, 0));
    EXPECT_EQ(0, SendMessageW(window, engine::WM_PL_CHECK_NEXT_DOC_TEXT, 0, 0));

    // The apply works on the part last sent.
    std::wstring edited = L"{1:WD2XY}";
    for (int i = 2; i <= 200; ++i) edited += L" {" + std::to_wstring(i) + L":" + (i == 200 ? L"wd2xy.}" : L"wd2xy}");
    engine_->Edit(edited);
    SendMessageW(serverWindow_, engine::WM_PL_APPLY_CHANGES, 0, 0);
    SendMessageW(serverWindow_, engine::WM_PL_EDITOR_CLOSED, 1, 0);
    EXPECT_TRUE(pltest::PumpUntil([] { return pl::HookFocusWndObject::Count() == 0; }, kDeadlineMs));
    EXPECT_TRUE(IsWindowEnabled(editorWindow_));
    const std::wstring text = Text();
    EXPECT_EQ(paragraphs[0] + L"\r" + paragraphs[1] + L"\r\rWD2XY" + paragraphs[2].substr(5) + L"\r", text);
}

TEST_F(WordHandlerTest, AnEditorTextThatCannotBeReadWritesNothingAndTheGeneralBoxSaysSo) {
    Document(L"Hello brave new world.\r");
    Select(0, 0);
    ASSERT_TRUE(pl::HookFocusWndObject::CheckWordDocument(editorWindow_, application_, true));
    // The words would have answers, but the editor's text does not come.
    engine_->Edit(L"{1:Hallo} {2:brave} {3:nu} {4:world!}");
    engine_->editorTextResult = E_FAIL;
    std::wstring boxText;
    std::thread watcher([&] {
        const HWND box = pltest::FindDialogByCaption(L"Penlark", kDeadlineMs);
        if (!box) return;
        boxText = pltest::ReadDialogText(box);
        pltest::PressDialogButton(box, IDOK);
    });
    SendMessageW(serverWindow_, engine::WM_PL_APPLY_CHANGES, 0, 0);
    watcher.join();
    EXPECT_EQ(L"Unexpected error occured while trying to apply changes.\nPlease contact the Penlark support for more info",
              boxText);
    EXPECT_EQ(L"Hello brave new world.\r", Text());
    EXPECT_EQ(0, engine_->cacheWordsPosCalls) << "the write-back did not start";
    SendMessageW(serverWindow_, engine::WM_PL_EDITOR_CLOSED, 2, 0);
    EXPECT_TRUE(pltest::PumpUntil([] { return pl::HookFocusWndObject::Count() == 0; }, kDeadlineMs));
}

TEST_F(WordHandlerTest, OneParagraphOver3000CharactersIsCutTo3000) {
    std::wstring paragraph;
    while (paragraph.size() < 5000) paragraph += L"abcd ";
    paragraph.back() = L'.';
    Document(paragraph + L"\r");
    Select(0, 5000);
    Open();
    // 3000 characters of five-character words end with a word's blank.
    EXPECT_EQ(paragraph.substr(0, 3000), engine_->checks[0].text);
    EXPECT_EQ(600u, engine_->checks[0].words.size());
}

TEST_F(WordHandlerTest, WordRefusingAChangeShowsTheDetailedBoxAndKeepsWhatWasWritten) {
    Document(L"Hello brave new world.\r");
    Select(0, 0);
    Open();
    engine_->Edit(L"{1:Hallo} {2:brave} {3:nu} {4:world.}");
    ASSERT_TRUE(word_.Ok({L"fail", L"Range.Text"}));
    std::wstring boxText;
    std::thread watcher([&] {
        const HWND box = pltest::FindDialogByCaption(L"Penlark", kDeadlineMs);
        if (!box) return;
        boxText = pltest::ReadDialogText(box);
        pltest::PressDialogButton(box, IDOK);
    });
    EXPECT_FALSE(handler_->ApplyChanges());
    watcher.join();
    EXPECT_TRUE(handler_->ApplyBoxShown());
    EXPECT_NE(std::wstring::npos, boxText.find(L"Unexpected error occured while trying to apply changes: 'Command failed"))
        << Narrow(boxText);
    ASSERT_TRUE(word_.Ok({L"fail", L""}));
    EXPECT_EQ(L"Hello brave new world.\r", Text());
}

// A compose window of the Outlook double, whose editor is Word: with nothing selected the mail text
// above the quoted earlier message goes to the editor.
class ComposeMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        ASSERT_TRUE(outlook_.Start(L"outlook.exe", L"--release 2010"));
        ASSERT_TRUE(editorServer_.Start());
        engine_ = editorServer_.engine;
        serverWindow_ = editorServer_.window;
    }
    void TearDown() override {
        editorServer_.Stop();
        outlook_.Quit();
        OleUninitialize();
    }

    pl::officedouble::OfficeDoubleProcess outlook_;
    EditorServer editorServer_;
    WordEngine* engine_ = nullptr;
    HWND serverWindow_ = nullptr;
};

TEST_F(ComposeMailTest, WithNothingSelectedTheMailTextAboveTheQuotedMessageGoes) {
    ASSERT_TRUE(outlook_.Compose(L"Plans", L"body"));
    ASSERT_TRUE(outlook_.Ok({L"settext", L"Hi Bob, teh plan.\rFrom: Ann\rOld text.\r"}));
    ASSERT_TRUE(outlook_.Ok({L"select", L"0", L"0"}));
    // Word as Outlook's compose window has it (across processes through IDispatch).
    const pl::Automation outlook = pl::GetRunningOfficeApplication(L"Outlook.Application");
    ASSERT_TRUE(outlook);
    pl::Automation inspector, document, word;
    ASSERT_EQ(S_OK, outlook.GetObject(L"ActiveInspector", inspector));
    ASSERT_EQ(S_OK, inspector.GetObject(L"WordEditor", document));
    ASSERT_EQ(S_OK, document.GetObject(L"Application", word));

    const pl::Automation mail = pl::GetMailTextRange(document);
    ASSERT_TRUE(mail);
    std::wstring text;
    EXPECT_EQ(S_OK, mail.GetText(L"Text", text));
    EXPECT_EQ(L"Hi Bob, teh plan.\r", text);

    pl::DocHandler handler(word, nullptr, serverWindow_);
    ASSERT_TRUE(handler.PrepareText(false));
    EXPECT_TRUE(handler.HasSelection()) << "the mail text counts as selected";
    ASSERT_TRUE(handler.ShowEditor());
    ASSERT_EQ(1u, engine_->checks.size());
    EXPECT_EQ(L"Hi Bob, teh plan.", engine_->checks[0].text);
    engine_->Edit(L"{1:Hi} {2:Bob,} {3:the} {4:plan.}");
    EXPECT_TRUE(handler.ApplyChanges());
    std::vector<std::wstring> values;
    ASSERT_TRUE(outlook_.Ok({L"text"}, &values));
    EXPECT_EQ(L"Hi Bob, the plan.\rFrom: Ann\rOld text.\r", values[0]);
    handler.HandlePLWindowClosed(pl::DocHandler::kAccepted);
}

// Office that runs but has not announced its object yet (as Office does until it first loses the
// foreground) is waited for on a timer of the thread: the thread stays free meanwhile, the object found
// on a later try arrives, and one that never comes ends the wait with nothing after the last try.
const wchar_t kStartingProgId[] = L"PLTest.StartingOffice";
const wchar_t kStartingClsid[] = L"{5C0A7E2E-3D51-4F0B-9E65-2B8F0C6D7A11}";

class StartingOfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, (std::wstring(kStartingProgId) + L"\\CLSID").c_str(),
                                                 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kStartingClsid),
                       static_cast<DWORD>(sizeof kStartingClsid));
        RegCloseKey(key);
        CLSIDFromString(const_cast<LPOLESTR>(kStartingClsid), &clsid_);
    }
    void TearDown() override {
        if (cookie_) RevokeActiveObject(cookie_, nullptr);
        if (object_) object_->Release();
        RegDeleteKeyW(HKEY_CLASSES_ROOT, (std::wstring(kStartingProgId) + L"\\CLSID").c_str());
        RegDeleteKeyW(HKEY_CLASSES_ROOT, kStartingProgId);
        OleUninitialize();
    }
    // Announces an object (any automation object will do) from a timer of this thread.
    static void CALLBACK Announce(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        StartingOfficeTest* self = s_current;
        self->object_ = pltest::FakeEnrichment::Create();
        RegisterActiveObject(self->object_, self->clsid_, ACTIVEOBJECT_STRONG, &self->cookie_);
    }

    static StartingOfficeTest* s_current;
    CLSID clsid_ = {};
    pltest::FakeEnrichment* object_ = nullptr;
    DWORD cookie_ = 0;
};
StartingOfficeTest* StartingOfficeTest::s_current = nullptr;

TEST_F(StartingOfficeTest, AnObjectAnnouncedLaterArrivesWhileTheThreadStaysFree) {
    bool starting = false;
    EXPECT_FALSE(pl::GetRunningOfficeApplication(kStartingProgId, &starting));
    EXPECT_TRUE(starting);
    bool arrived = false;
    pl::Automation application;
    ASSERT_TRUE(pl::WaitForRunningOfficeApplication(kStartingProgId, [&](const pl::Automation& found) {
        arrived = true;
        application = found;
    }));
    EXPECT_FALSE(arrived) << "the first retry comes from the timer, not from the call";
    EXPECT_FALSE(pl::WaitForRunningOfficeApplication(kStartingProgId, [](const pl::Automation&) {}))
        << "a second wait while one is under way";
    // The announcement comes from this thread's own timer: it fires only while the thread is free.
    s_current = this;
    ASSERT_NE(0u, SetTimer(nullptr, 0, pl::kOfficeRetryMs + pl::kOfficeRetryMs / 2, &Announce));
    ASSERT_TRUE(pltest::PumpUntil([&] { return arrived; }, kDeadlineMs));
    ASSERT_TRUE(application);
    EXPECT_NE(0u, cookie_);
    pl::ComPtr<IUnknown> expected, got;
    object_->QueryInterface(IID_IUnknown, expected.OutVoid());
    application.Get()->QueryInterface(IID_IUnknown, got.OutVoid());
    EXPECT_EQ(expected.Get(), got.Get());
}

TEST_F(StartingOfficeTest, AnObjectThatNeverComesEndsTheWaitWithNothing) {
    bool arrived = false;
    pl::Automation application;
    ASSERT_TRUE(pl::WaitForRunningOfficeApplication(kStartingProgId, [&](const pl::Automation& found) {
        arrived = true;
        application = found;
    }));
    ASSERT_TRUE(pltest::PumpUntil([&] { return arrived; }, kDeadlineMs));
    EXPECT_FALSE(application);
    // The wait is over: a new one may start.
    arrived = false;
    EXPECT_TRUE(pl::WaitForRunningOfficeApplication(kStartingProgId, [&](const pl::Automation&) { arrived = true; }));
    EXPECT_TRUE(pltest::PumpUntil([&] { return arrived; }, kDeadlineMs));
}

// The check key in Word's window, with the hook library installed for the desktop: the hook inside
// winword.exe takes the document through Word's object model and opens the editor of this process's
// server; the result comes back word by word, and a reject selects again what was selected.
class WordCheckKeyTest : public WordHandlerTest {
protected:
    void SetUp() override {
        WordHandlerTest::SetUp();
        if (HasFatalFailure()) return;
        hook_.reset(new GlobalHook);
        ASSERT_TRUE(hook_->Installed());
        // Word in front with the keyboard in its document window, as after the user's click there.
        const HWND main = GetAncestor(editorWindow_, GA_ROOT);
        pl::ActivateWindow(editorWindow_, true);
        ASSERT_TRUE(pltest::PumpUntil([&] { return GetForegroundWindow() == main && FocusOfWord() == editorWindow_; },
                                      kDeadlineMs));
    }
    void TearDown() override {
        hook_.reset();
        if (HasFailure()) {
            // What every process wrote, for the failure's report.
            for (const ObservedLogRecord& record : observer_.Records()) {
                std::printf("  [%u] %s\n", static_cast<unsigned>(record.processId), Narrow(record.message).c_str());
            }
        }
        WordHandlerTest::TearDown();
    }
    HWND FocusOfWord() const {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(editorWindow_, nullptr), &info) ? info.hwndFocus : nullptr;
    }
    // The check key pressed in Word: true once the editor got the part and Word's window is disabled.
    bool PressCheckKey() {
        const size_t checks = engine_->checks.size();
        manager_.Answer(manager::kHotkeyCheck);
        PressTriggerKey();
        return pltest::PumpUntil([&] { return engine_->checks.size() > checks && !IsWindowEnabled(editorWindow_); },
                                 kDeadlineMs);
    }
    bool WaitForWordWindowBack() {
        return pltest::PumpUntil([&] { return IsWindowEnabled(editorWindow_) != FALSE; }, kDeadlineMs);
    }

    LogObserver observer_;
    StandInManager manager_;
    std::unique_ptr<GlobalHook> hook_;
};

TEST_F(WordCheckKeyTest, TheDocumentGoesThroughWordAndComesBackWordByWord) {
    Document(L"Hello brave new world.\rNext\r");
    Select(3, 3);
    ASSERT_TRUE(PressCheckKey()) << "the check key in Word opened no editor";
    EXPECT_EQ(L"Hello brave new world.", engine_->checks.back().text);
    EXPECT_EQ((std::vector<std::wstring>{L"Hello@0", L"brave@6", L"new@12", L"world.@16"}),
              EnumeratedWords(engine_->checks.size() - 1));

    engine_->Edit(L"{1:Hello} {3:new} {4:world!}");
    SendMessageW(serverWindow_, engine::WM_PL_APPLY_CHANGES, 0, 0);
    EXPECT_TRUE(pltest::PumpUntil([&] { return Text() == L"Hello new world!\rNext\r"; }, kDeadlineMs)) << Narrow(Text());
    EXPECT_EQ(L"1111103330444444055550", Formats()) << "each word keeps its formatting";
    SendMessageW(serverWindow_, engine::WM_PL_EDITOR_CLOSED, 1, 0);
    EXPECT_TRUE(WaitForWordWindowBack());

    // Rejecting selects again what the user had selected.
    Select(7, 10);
    ASSERT_TRUE(PressCheckKey());
    EXPECT_EQ(L"new ", engine_->checks.back().text);
    SendMessageW(serverWindow_, engine::WM_PL_EDITOR_CLOSED, 2, 0);
    EXPECT_TRUE(WaitForWordWindowBack());
    EXPECT_TRUE(pltest::PumpUntil([&] { return Selection() == std::make_pair(7L, 10L); }, kDeadlineMs));
    EXPECT_EQ(L"Hello new world!\rNext\r", Text());
}

}  // namespace
}  // namespace hooktest
