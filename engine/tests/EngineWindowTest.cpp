// The engine window's message map on the real window: each request of the editor page and of the tool
// windows, what it answers, and the messages it sends or posts on. The outcome reaches a recording notify
// window, the editor's start and end a recording resident window that the engine finds by its title, as
// it finds the resident program's. Sequences are tables of expected messages, each marked posted or
// sent, held against what the windows recorded.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/framework/ComHolders.h"
#include "common/framework/Module.h"
#include "common/services/Paths.h"
#include "common/wire/WireProtocol.h"
#include "engine/EngineMessages.h"
#include "engine/PointerMessages.h"
#include "engine/SideRequestSender.h"
#include "engine/core/answers/ServerAnswerWriter.h"
#include "engine/tests/EngineTestSupport.h"

namespace {

using pl::GetModuleFolder;

using namespace enginetest;
namespace msg = pl::wire::engine;
using Received = MessageRecorder::Received;

INT64 H(HWND window) { return static_cast<INT64>(reinterpret_cast<LONG_PTR>(window)); }
std::wstring W(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

Received Posted(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return Received{message, true, wParam, lParam}; }
Received Sent(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return Received{message, false, wParam, lParam}; }

#define EXPECT_SEQUENCE(expected, recorder) \
    EXPECT_TRUE((expected) == (recorder).received) \
        << "expected:" << DescribeMessages(expected) << "\nrecorded:" << DescribeMessages((recorder).received)

const char16_t kReportUrl[] = u"http://127.0.0.1:8080/client_v2/client/acceptedcorrections.php";

// "word. word other": a spelling suggestion for the first word, and the answer's text id.
std::wstring ThreeWordAnswer(bool withTextId = true) {
    std::vector<pl::SentenceResultEntry> entries = {pl::MakeSuggestionEntry(pl::kEntrySpelling, 0, u"ward"),
                                                     pl::MakeSuggestionEntry(pl::kEntrySpelling, 0, u"world")};
    if (withTextId) entries.push_back(pl::MakeTextIdEntry(u"T 1"));
    return W(pl::WriteQuerySentenceAnswer(entries));
}

class EngineWindowTest : public EngineFixture {
protected:
    EngineWindowTest() : EngineFixture(L"U 7") {}
    void SetUp() override {
        EngineFixture::SetUp();
        if (HasFatalFailure()) return;
        StoreProfiles({{L"General", 998}});
        WriteSettings(L"http://127.0.0.1", 8080, 3000);
        WritePrivateProfileStringW(L"main", L"UserSelectionsReportUrl", W(kReportUrl).c_str(),
                                   (GetModuleFolder(nullptr) + L"settings.ini").c_str());
        ScriptedTransport::Clear();
        ScriptedTransport::Install();
        pl::ReleaseCorrectionsReportClient();
        host_.findResidentByTitle = true;
        pl::SetEngineToolWindows(&tools_);
        parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        engine_ = CreateEngine(&object_);
        ASSERT_TRUE(engine_);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        pl::SetEngineToolWindows(nullptr);
        ScriptedTransport::Uninstall();
        DestroyWindow(parent_);
    }

    // A checked text in a loaded editor, its answer applied.
    FakeEditor* CheckedEditor(const std::wstring& answer, const wchar_t* text = L"word. word other") {
        const size_t done = FakeEditor::Made().empty() ? 0 : FakeEditor::Made().back()->CallsNamed("HighlightPhrasesDone").size();
        ScriptedTransport::Queue(ScriptedReply::Text(answer));
        pl::Bstr value(text);
        EXPECT_EQ(S_OK, engine_->CheckText(H(parent_), H(notify_.Handle()), value.Get(), 1));
        FakeEditor* editor = FakeEditor::Made().empty() ? nullptr : FakeEditor::Made().back().Get();
        if (!editor) return nullptr;
        editor->ReportPageLoaded();
        EXPECT_TRUE(PumpUntil([&] { return editor->CallsNamed("HighlightPhrasesDone").size() > done; }));
        return editor;
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageW(object_->Handle(), message, wParam, lParam);
    }
    std::vector<RecordedRequest> GetRequests() const {
        std::vector<RecordedRequest> gets;
        for (const RecordedRequest& request : ScriptedTransport::Requests()) {
            if (request.get) gets.push_back(request);
        }
        return gets;
    }

    RecordingToolWindows tools_;
    MessageRecorder resident_{L"How to use Penlark"};
    MessageRecorder notify_;
    HWND parent_ = nullptr;
};

TEST_F(EngineWindowTest, TheOutcomeOfASavedEditorReachesTheNotifyAndTheResidentWindow) {
    ASSERT_EQ(resident_.Handle(), pl::FindResidentWindow());  // found as the system finds it
    FakeEditor* editor = CheckedEditor(ThreeWordAnswer());
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(7, Send(msg::WM_PL_IS_NEXT_DOC_TEXT));
    EXPECT_EQ(7, Send(msg::WM_PL_CHECK_NEXT_DOC_TEXT));
    EXPECT_EQ(1, Send(msg::WM_PL_OPEN_SAMPLE_TEXT));  // from a tool window's page
    EXPECT_EQ(1, Send(msg::WM_PL_APPLY_CHANGES));
    editor->SetOutcome(1);
    editor->OnClose();
    ASSERT_TRUE(PumpUntil([&] { return resident_.received.size() == 3; }));
    PumpPending();

    const std::vector<Received> toNotify = {Posted(msg::WM_PL_EDITOR_LOADED), Sent(msg::WM_PL_IS_NEXT_DOC_TEXT),
                                            Sent(msg::WM_PL_CHECK_NEXT_DOC_TEXT), Sent(msg::WM_PL_APPLY_CHANGES),
                                            Posted(msg::WM_PL_OPEN_SAMPLE_TEXT), Posted(msg::WM_PL_EDITOR_CLOSED, 1)};
    EXPECT_SEQUENCE(toNotify, notify_);
    const std::vector<Received> toResident = {Posted(msg::WM_PL_REQUEST_STARTED), Posted(msg::WM_PL_REQUEST_FINISHED),
                                              Posted(msg::WM_PL_EDITOR_FINISHED)};
    EXPECT_SEQUENCE(toResident, resident_);
    EXPECT_TRUE(host_.HasStatistic(L"UserAccept"));
    EXPECT_TRUE(editor->Called("SetOwnerWindow(0)"));

    // The notify window is forgotten: a second close only records and tells the resident program.
    notify_.received.clear();
    resident_.received.clear();
    PostMessageW(object_->Handle(), msg::WM_PL_EDITOR_CLOSED, 2, 0);
    ASSERT_TRUE(PumpUntil([&] { return resident_.received.size() == 1; }));
    EXPECT_SEQUENCE(std::vector<Received>{Posted(msg::WM_PL_EDITOR_FINISHED)}, resident_);
    EXPECT_TRUE(notify_.received.empty());
    EXPECT_TRUE(host_.HasStatistic(L"UserReject"));
    EXPECT_EQ(0, Send(msg::WM_PL_IS_NEXT_DOC_TEXT));

    // The kept editor serves the next check: its start is told to the resident program.
    resident_.received.clear();
    ScriptedTransport::Queue(ScriptedReply::Pending());
    pl::Bstr text(L"again");
    ASSERT_EQ(S_OK, engine_->CheckText(H(parent_), H(notify_.Handle()), text.Get(), 1));
    PumpPending();
    EXPECT_SEQUENCE((std::vector<Received>{Posted(msg::WM_PL_REQUEST_STARTED), Posted(msg::WM_PL_EDITOR_STARTED)}),
                    resident_);
}

TEST_F(EngineWindowTest, RequestsForToolWindowsOpenThemAndAnswerAsTheTableSays) {
    const struct {
        UINT message;
        const char* opened;
        LRESULT result;
    } rows[] = {
        {msg::WM_PL_OPEN_DICTIONARY, "Dictionary()", 1},
        {msg::WM_PL_OPEN_TEMPLATES, "Templates", 0},
        {msg::WM_PL_OPEN_SETTINGS, "Settings", 0},
        {msg::WM_PL_OPEN_HELP, "Help", 1},
    };
    for (const auto& row : rows) {
        tools_.opened.clear();
        EXPECT_EQ(row.result, Send(row.message)) << row.message;
        EXPECT_EQ(std::vector<std::string>{row.opened}, tools_.opened) << row.message;
        EXPECT_EQ(object_->Handle(), tools_.engineWindow);  // each reports to the engine window
    }
    // The same windows through the interface.
    tools_.opened.clear();
    EXPECT_EQ(S_OK, engine_->OpenTemplatesWindow());
    EXPECT_EQ(S_OK, engine_->OpenSettingsWindow());
    EXPECT_EQ(S_OK, engine_->OpenHelpWindow());
    pl::Bstr url(L"http://127.0.0.1/promo");
    EXPECT_EQ(S_OK, engine_->OpenPromotionWindow(url.Get(), 501, 300));
    INT64 created = 0;
    EXPECT_EQ(S_OK, engine_->OpenWelcomeWindow(H(notify_.Handle()), &created));
    EXPECT_EQ(0x1234, created);
    EXPECT_EQ((std::vector<std::string>{"Templates", "Settings", "Help", "Promotion(http://127.0.0.1/promo,501,300)", "Welcome"}),
              tools_.opened);
    // The welcome page's sample-text request goes on to the window the welcome window was opened for.
    Send(msg::WM_PL_OPEN_SAMPLE_TEXT);
    PumpPending();
    EXPECT_SEQUENCE(std::vector<Received>{Posted(msg::WM_PL_OPEN_SAMPLE_TEXT)}, notify_);
}

TEST_F(EngineWindowTest, InProtectedModeTheSettingsAreTheTrayWindowsToOpen) {
    MessageRecorder tray;
    host_.trayWindow = tray.Handle();
    host_.protectedMode = true;
    EXPECT_EQ(0, Send(msg::WM_PL_OPEN_SETTINGS));
    PumpPending();
    EXPECT_TRUE(tools_.opened.empty());
    EXPECT_SEQUENCE(std::vector<Received>{Posted(WM_COMMAND, pl::wire::tray::kCommandSettings, 0)}, tray);
    // Without a tray window nothing is posted anywhere.
    host_.trayWindow = nullptr;
    EXPECT_EQ(0, Send(msg::WM_PL_OPEN_SETTINGS));
    EXPECT_TRUE(tools_.opened.empty());
}

TEST_F(EngineWindowTest, AWordForTheDictionaryIsSentAndItsPhrasesLoseTheirHighlight) {
    FakeEditor* editor = CheckedEditor(ThreeWordAnswer());
    ASSERT_NE(nullptr, editor);
    editor->phraseTexts = {{1024, L"word."}, {1025, L"word"}, {1026, L"other"}};
    editor->phrasePositions = {{1024, 0}, {1025, 6}, {1026, 11}};
    editor->calls.clear();
    const size_t before = ScriptedTransport::Requests().size();
    EXPECT_EQ(1, Send(msg::WM_PL_ADD_WORD_TO_DICTIONARY, reinterpret_cast<WPARAM>(L"word.")));
    EXPECT_EQ((std::vector<std::string>{"UpdateHighlightPhrase(word.,1024,0,0)", "UpdateHighlightPhrase(word,1025,0,6)"}),
              editor->CallsNamed("UpdateHighlightPhrase"));
    ASSERT_EQ(before + 1, ScriptedTransport::Requests().size());
    const RecordedRequest& request = ScriptedTransport::Requests().back();
    EXPECT_TRUE(request.get);
    EXPECT_EQ("", request.body);
    EXPECT_EQ("http://127.0.0.1:8080/client_v2/client/addtospellcheck.php?userid=U%207&word=word&profile_str=General"
              "&profile_int=998",
              Narrow(request.url));
    EXPECT_EQ(3000, request.timeout);

    // An empty word is no request.
    EXPECT_EQ(1, Send(msg::WM_PL_ADD_WORD_TO_DICTIONARY, reinterpret_cast<WPARAM>(L"")));
    EXPECT_EQ(1, Send(msg::WM_PL_ADD_WORD_TO_DICTIONARY, 0));
    EXPECT_EQ(before + 1, ScriptedTransport::Requests().size());
}

TEST_F(EngineWindowTest, AnAddWordLeavesACheckInFlightRunning) {
    ScriptedTransport::Queue(ScriptedReply::Pending());
    pl::Bstr text(L"word. word other");
    ASSERT_EQ(S_OK, engine_->CheckText(H(parent_), H(notify_.Handle()), text.Get(), 1));
    ASSERT_TRUE(object_->IsBusy());
    ScriptedTransport::Queue(ScriptedReply::Text(L"OK"));  // the add-word's answer
    EXPECT_EQ(1, Send(msg::WM_PL_ADD_WORD_TO_DICTIONARY, reinterpret_cast<WPARAM>(L"word")));
    EXPECT_EQ(0, ScriptedTransport::AbortCount());
    EXPECT_TRUE(object_->IsBusy());
    ASSERT_EQ(1u, GetRequests().size());
    // The check's answer still arrives and is applied.
    ASSERT_TRUE(ScriptedTransport::ReleasePending(ScriptedReply::Text(ThreeWordAnswer())));
    FakeEditor* editor = FakeEditor::Made().back().Get();
    editor->ReportPageLoaded();
    EXPECT_TRUE(PumpUntil([&] { return editor->Called("HighlightPhrasesDone"); }));
}

TEST_F(EngineWindowTest, SavingReportsTheAcceptedCorrectionsOnlyForAnAnswerWithATextId) {
    FakeEditor* editor = CheckedEditor(ThreeWordAnswer());
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(1, Send(msg::WM_PL_APPLY_CHANGES));
    const std::vector<RecordedRequest> gets = GetRequests();
    ASSERT_EQ(1u, gets.size());
    const RecordedRequest& report = gets[0];
    EXPECT_EQ("http://127.0.0.1:8080/client_v2/client/acceptedcorrections.php?action=save&textid=T%201"
              "&corrections=s0%3A-1",
              Narrow(report.url));
    EXPECT_EQ(L"AcceptedCorrections", report.name);
    EXPECT_EQ(3000, report.timeout);

    // A check whose answer has no text id reports nothing.
    editor->SetOutcome(2);
    editor->OnClose();
    PumpUntil([&] { return !notify_.received.empty() && notify_.received.back().message == msg::WM_PL_EDITOR_CLOSED; });
    ASSERT_NE(nullptr, CheckedEditor(ThreeWordAnswer(false)));
    EXPECT_EQ(1, Send(msg::WM_PL_APPLY_CHANGES));
    EXPECT_EQ(1u, GetRequests().size());
}

TEST_F(EngineWindowTest, PointerMessagesFromAnotherThreadAreRefusedBeforeTheirTextIsRead) {
    FakeEditor* editor = CheckedEditor(ThreeWordAnswer());
    ASSERT_NE(nullptr, editor);
    editor->calls.clear();
    const size_t requests = ScriptedTransport::Requests().size();
    const HWND window = object_->Handle();
    // A text of this process, sent from another of its threads: refused all the same, since a sender in
    // another process hands over an address that means nothing here.
    const WPARAM text = reinterpret_cast<WPARAM>(L"elsewhere");
    EXPECT_EQ(0, SendFromAnotherThread(window, msg::WM_PL_ADD_WORD_TO_DICTIONARY, text, 0));
    EXPECT_EQ(0, SendFromAnotherThread(window, msg::WM_PL_APPLY_TEMPLATE, text, 0));
    EXPECT_EQ(0, SendFromAnotherThread(window, msg::WM_PL_UPDATE_PHRASE_TEXT, text, 1024));
    // Posted, by anyone: dropped before they are handled.
    const WPARAM bogus = static_cast<WPARAM>(0x10);
    PostMessageW(window, msg::WM_PL_APPLY_TEMPLATE, bogus, 0);
    PostMessageW(window, msg::WM_PL_ADD_WORD_TO_DICTIONARY, bogus, 0);
    PostMessageW(window, msg::WM_PL_UPDATE_PHRASE_TEXT, bogus, 1024);
    PumpPending();
    EXPECT_EQ(requests, ScriptedTransport::Requests().size());
    EXPECT_TRUE(host_.notepadTexts.empty());
    EXPECT_TRUE(editor->calls.empty());
}

// The editor's word reports (1191) sent on the engine's thread while that thread handles a send from
// another process, as when the Word write-back asks the resident program for the word positions: the
// engine's own send is taken, a plain send of the same moment is still refused.
struct WordReportRelay {
    HWND engine;
    bool marked;
};
LRESULT CALLBACK RelayWordReport(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP) return DefWindowProcW(window, message, wParam, lParam);
    const WordReportRelay* relay = reinterpret_cast<const WordReportRelay*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    pl::WordDataRecord record = {L"brave", 6};  // an id the check has not reported
    return relay->marked ? pl::SendPointerMessage(relay->engine, msg::WM_PL_NOTIFY_WORD_DATA,
                                                  reinterpret_cast<WPARAM>(&record), 77)
                         : SendMessageW(relay->engine, msg::WM_PL_NOTIFY_WORD_DATA, reinterpret_cast<WPARAM>(&record), 77);
}

TEST_F(EngineWindowTest, TheEditorsWordReportsAreTakenWhileTheEngineAnswersAnotherProcess) {
    ASSERT_NE(nullptr, CheckedEditor(ThreeWordAnswer()));
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &RelayWordReport;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PLWordReportRelay";
    RegisterClassW(&windowClass);
    const HWND relayWindow = CreateWindowW(L"PLWordReportRelay", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                           GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, relayWindow);
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "the engine's own send" : "a plain send");
        WordReportRelay relay = {object_->Handle(), marked};
        SetWindowLongPtrW(relayWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&relay));
        EXPECT_EQ(marked ? 1 : 0, SendFromAnotherThread(relayWindow, WM_APP, 0, 0));
        pl::Bstr word;
        EXPECT_EQ(marked ? S_OK : E_INVALIDARG, object_->GetWordText(77, word.Out()));
        EXPECT_EQ(marked ? L"brave" : L"", word.ToString());
    }
    DestroyWindow(relayWindow);
}

TEST_F(EngineWindowTest, TemplatesGoToNotepadAndPhraseRequestsNeedAnEditor) {
    // No editor yet: a tool page's requests change nothing and answer as the table says.
    EXPECT_EQ(0, Send(msg::WM_PL_APPLY_TEMPLATE, reinterpret_cast<WPARAM>(L"Dear Sir")));
    EXPECT_EQ(std::vector<std::wstring>{L"Dear Sir"}, host_.notepadTexts);
    EXPECT_EQ(0, Send(msg::WM_PL_UPDATE_PHRASE_TEXT, reinterpret_cast<WPARAM>(L"x"), 1024));
    EXPECT_EQ(1, Send(msg::WM_PL_UNDO));
    EXPECT_EQ(1, Send(msg::WM_PL_REDO));
    EXPECT_EQ(1, Send(msg::WM_PL_NOTIFY_DELETED_WORD, 0, 3));

    FakeEditor* editor = CheckedEditor(ThreeWordAnswer());
    ASSERT_NE(nullptr, editor);
    editor->calls.clear();
    EXPECT_EQ(0, Send(msg::WM_PL_APPLY_TEMPLATE, reinterpret_cast<WPARAM>(L"Yours")));
    EXPECT_EQ(L"Yours", host_.notepadTexts.back());
    EXPECT_TRUE(editor->Called("OnFocusPage"));
    // The editor's page knows no such phrase: nothing is changed, and 0 says so.
    EXPECT_EQ(0, Send(msg::WM_PL_UPDATE_PHRASE_TEXT, reinterpret_cast<WPARAM>(L"x"), 1024));
    EXPECT_TRUE(object_->Undo().UndoStack().empty());

    // The editor released (not a singleton): a late request of its page finds none.
    host_.singleton = false;
    editor->OnClose();
    ASSERT_TRUE(PumpUntil([&] { return !object_->HasEditor(); }));
    EXPECT_EQ(0, Send(msg::WM_PL_UPDATE_PHRASE_TEXT, reinterpret_cast<WPARAM>(L"x"), 1024));
    EXPECT_EQ(1, Send(msg::WM_PL_UNDO));
    EXPECT_EQ(0, Send(msg::WM_PL_APPLY_TEMPLATE, reinterpret_cast<WPARAM>(L"later")));
    EXPECT_EQ(1, Send(msg::WM_PL_APPLY_CHANGES));
    EXPECT_EQ(1, Send(msg::WM_PL_EDITOR_CLOSED, 2));
}

TEST_F(EngineWindowTest, TheEditorLeavesTheApplicationsWindowBeforeItIsReleased) {
    host_.singleton = false;
    FakeEditor* editor = CheckedEditor(ThreeWordAnswer());
    ASSERT_NE(nullptr, editor);
    editor->OnClose();
    ASSERT_TRUE(PumpUntil([&] { return editor->destroyed; }));
    const std::vector<std::string>& calls = editor->calls;
    const auto detach = std::find(calls.begin(), calls.end(), "SetOwnerWindow(0)");
    const auto destroy = std::find(calls.begin(), calls.end(), "DestroyEditorWindow");
    ASSERT_NE(calls.end(), detach);
    EXPECT_LT(detach, destroy);
    EXPECT_EQ(nullptr, editor->ownerWindow);
}

TEST_F(EngineWindowTest, TheReportsClientGoesWithTheLastEngine) {
    FakeEditor* editor = CheckedEditor(ThreeWordAnswer());
    ASSERT_NE(nullptr, editor);
    ScriptedTransport::Queue(ScriptedReply::Pending());  // the report never answers
    EXPECT_EQ(1, Send(msg::WM_PL_APPLY_CHANGES));
    ASSERT_EQ(1u, GetRequests().size());
    const int aborts = ScriptedTransport::AbortCount();
    engine_->Reset();
    engine_.Reset();
    FakeEditor::Made().clear();
    EXPECT_EQ(aborts + 1, ScriptedTransport::AbortCount());  // the report was ended with the last engine
    EXPECT_EQ(0, pl::ComModule::LockCount());               // and nothing holds the library any more
}

}  // namespace
