// The check road in-process: the engine object with a recording editor, a scripted HTTP transport and
// a recording host, from CheckText to the highlighted phrases.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/framework/ComHolders.h"
#include "engine/EngineMessages.h"
#include "engine/core/answers/ServerAnswerWriter.h"
#include "engine/tests/EngineTestSupport.h"

namespace {

using namespace enginetest;

std::wstring W(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// "Helo world": one spelling suggestion for the first word.
std::wstring SpellingAnswer() {
    return W(pl::WriteQuerySentenceAnswer({pl::MakeSuggestionEntry(pl::kEntrySpelling, 0, u"Hello")}));
}

INT64 H(HWND window) { return static_cast<INT64>(reinterpret_cast<LONG_PTR>(window)); }

class EngineRoadTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (HasFatalFailure()) return;
        StoreProfiles({{L"General", 998}});
        WriteSettings(L"http://127.0.0.1", 8080, 3000);
        ScriptedTransport::Clear();
        ScriptedTransport::Install();
        parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        otherParent_ = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        engine_ = CreateEngine(&object_);
        ASSERT_TRUE(engine_);
        ASSERT_EQ(S_OK, engine_->SetEngineEventsListener(static_cast<INT64>(reinterpret_cast<UINT_PTR>(
                            static_cast<pl::IPLEngineEventsListener*>(&listener_)))));
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ScriptedTransport::Uninstall();
        DestroyWindow(parent_);
        DestroyWindow(otherParent_);
    }

    HRESULT Check(const wchar_t* text, HWND parent = nullptr) {
        pl::Bstr value(text);
        return engine_->CheckText(H(parent ? parent : parent_), 0, value.Get(), 1);
    }
    FakeEditor* Editor(size_t index = 0) {
        return index < FakeEditor::Made().size() ? FakeEditor::Made()[index].Get() : nullptr;
    }
    bool WaitIdle() {
        return PumpUntil([&] { return !object_->IsBusy(); });
    }
    static size_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
        return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
    }

    RecordingListener listener_;
    HWND parent_ = nullptr;
    HWND otherParent_ = nullptr;
};

TEST_F(EngineRoadTest, TheRequestOnTheWireAndTheEditorBeforeTheAnswer) {
    ScriptedTransport::Queue(ScriptedReply::Pending());
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    FakeEditor* editor = Editor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(std::vector<std::string>({"MultiLine(1)", "ShowMainWindow(" + std::to_string(H(parent_)) + ")"}), editor->calls);
    EXPECT_EQ(editor->notifyWindow, object_->Handle());  // the engine window, not the caller's
    ASSERT_EQ(1u, ScriptedTransport::Requests().size());
    const RecordedRequest& request = ScriptedTransport::Requests()[0];
    EXPECT_EQ("3\n0\nU\nv\n998\n10\nHelo world\n", request.body);
    EXPECT_EQ(L"http://127.0.0.1:8080", request.url);
    EXPECT_EQ(L"QuerySentence", request.name);
    EXPECT_EQ(3000, request.timeout);
    // The current profile was settled from the stored list and written back to the settings.
    EXPECT_EQ(L"998", ReadSettingsProfile());

    editor->ReportPageLoaded();
    EXPECT_EQ(std::vector<std::string>({"InitializeText(Helo world)", "AssignIdToWord(Helo,1,0)", "AssignIdToWord(world,2,5)",
                                        "AssignIdToWordsDone", "ShowWaitingAnimation"}),
              std::vector<std::string>(editor->calls.begin() + 2, editor->calls.end()));
}

TEST_F(EngineRoadTest, AnswerAfterThePageLoadedIsAppliedAtOnce) {
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    FakeEditor* editor = Editor();
    ASSERT_NE(nullptr, editor);
    editor->ReportPageLoaded();  // before the posted completion is handled
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(PumpUntil([&] { return editor->Called("HighlightPhrasesDone"); }));
    const std::vector<std::string>& calls = editor->calls;
    const size_t hide = IndexOf(calls, "HideWaitingAnimation(1,t)");
    ASSERT_LT(hide, calls.size());
    EXPECT_EQ(std::vector<std::string>({"HideWaitingAnimation(1,t)", "CheckTextDone(0,2)", "HighlightPhrase(Helo,1024,1,0)", "HighlightPhrase(world,1025,0,5)",
                                        "HighlightPhrasesDone"}),
              std::vector<std::string>(calls.begin() + hide, calls.end()));
    EXPECT_EQ(std::vector<std::string>({"EnumerateWords", "AssignIdToWord(Helo,1,0)", "AssignIdToWord(world,2,5)",
                                        "AssignIdToWordsDone", "HighlightPhrase(Helo,1024,1,0)", "HighlightPhrase(world,1025,0,5)",
                                        "HighlightPhrasesDone"}),
              listener_.calls);
    // The resident program saw the request start and finish, once each.
    EXPECT_EQ(1, host_.CountResident(pl::WM_PL_REQUEST_STARTED));
    EXPECT_EQ(1, host_.CountResident(pl::WM_PL_REQUEST_FINISHED));
    EXPECT_TRUE(host_.HasStatistic(L"Spell:1"));
    EXPECT_TRUE(host_.HasStatistic(L"TextSize:10"));
    EXPECT_TRUE(host_.boxes.empty());

    // The phrase's context menu: the original word and one spelling option, as VARIANT arrays.
    pl::Bstr word;
    pl::SafeArray grammar, spelling, thesaurus, enrichment;
    ASSERT_EQ(S_OK, engine_->GetContextMenuData(1024, word.Out(), grammar.Out(), spelling.Out(), thesaurus.Out(),
                                                enrichment.Out()));
    EXPECT_EQ("Helo", Narrow(word.ToString()));
    std::vector<std::wstring> options;
    ASSERT_EQ(S_OK, spelling.ToStrings(options));
    EXPECT_EQ(std::vector<std::wstring>({L"Hello"}), options);
    EXPECT_EQ(0u, grammar.Count());
    // The page asks for the same through the engine window.
    SendMessageW(object_->Handle(), pl::WM_PL_NOTIFY_LINK, 1, 1024);
    EXPECT_TRUE(editor->Called("SetContextMenuData(Helo,[],[Hello],[],[])"));
    // A word lookup by position.
    pl::Bstr atStart;
    UINT phrase = 0;
    ASSERT_EQ(S_OK, engine_->GetWordInfoByStartPos(0, atStart.Out(), &phrase));
    EXPECT_EQ("Helo", Narrow(atStart.ToString()));
    EXPECT_EQ(1024u, phrase);
}

TEST_F(EngineRoadTest, AnswerBeforeThePageLoadedWaitsForTheLoadReport) {
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    ASSERT_TRUE(WaitIdle());
    FakeEditor* editor = Editor();
    EXPECT_TRUE(editor->CallsNamed("Highlight").empty());
    EXPECT_TRUE(editor->CallsNamed("AssignIdToWord").empty());
    editor->ReportPageLoaded();
    EXPECT_EQ(std::vector<std::string>({"InitializeText(Helo world)", "AssignIdToWord(Helo,1,0)",
                                        "AssignIdToWord(world,2,5)", "AssignIdToWordsDone", "HideWaitingAnimation(1,t)",
                                        "CheckTextDone(0,2)", "HighlightPhrase(Helo,1024,1,0)", "HighlightPhrase(world,1025,0,5)", "HighlightPhrasesDone"}),
              std::vector<std::string>(editor->calls.begin() + 2, editor->calls.end()));
}

TEST_F(EngineRoadTest, ListenerWordsGetTheIdsInsteadOfTheTokens) {
    listener_.words = {{L"Helo", 0}, {L"wor", 5}};
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    Editor()->ReportPageLoaded();
    EXPECT_TRUE(Editor()->Called("AssignIdToWord(wor,2,5)"));
    EXPECT_NE(listener_.calls.end(), std::find(listener_.calls.begin(), listener_.calls.end(), "AssignIdToWord(wor,2,5)"));
}

TEST_F(EngineRoadTest, SpecialTextsAreCommandsAndNeverSent) {
    // The hidden editor: created hidden, nothing sent, its load report shows no text.
    ASSERT_EQ(S_OK, Check(L"!@#INIT_HIDDEN!@#"));
    FakeEditor* editor = Editor();
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(editor->Called("CreateHidden"));
    EXPECT_TRUE(ScriptedTransport::Requests().empty());
    editor->ReportPageLoaded();
    EXPECT_TRUE(editor->CallsNamed("InitializeText").empty());
    EXPECT_TRUE(object_->IsPageReady());

    // The sample text, with the editor there: shown as it is, still nothing sent.
    ASSERT_EQ(S_OK, Check(L"!@#SHOW_SAMPLE_TEXT!@#"));
    EXPECT_TRUE(editor->Called("InitializeText(!@#SHOW_SAMPLE_TEXT!@#)"));
    EXPECT_TRUE(ScriptedTransport::Requests().empty());
    EXPECT_EQ(1u, FakeEditor::Made().size());
    PumpPending();
    EXPECT_EQ(1, host_.CountResident(pl::WM_PL_EDITOR_STARTED));
}

TEST_F(EngineRoadTest, CheckWhileTheHiddenPageIsLoadingKeepsItsTextForTheLoadReport) {
    ASSERT_EQ(S_OK, Check(L"!@#INIT_HIDDEN!@#"));
    FakeEditor* editor = Editor();
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    ASSERT_TRUE(WaitIdle());
    editor->calls.clear();
    editor->ReportPageLoaded();
    EXPECT_EQ(std::vector<std::string>({"InitializeText(Helo world)", "AssignIdToWord(Helo,1,0)", "AssignIdToWord(world,2,5)",
                                        "AssignIdToWordsDone", "HideWaitingAnimation(1,t)", "CheckTextDone(0,2)",
                                        "HighlightPhrase(Helo,1024,1,0)", "HighlightPhrase(world,1025,0,5)",
                                        "HighlightPhrasesDone"}),
              editor->calls);
    EXPECT_FALSE(editor->hidden);
}

TEST_F(EngineRoadTest, AnEditorThatCannotBeCreatedIsAFailureAndFreesTheCheck) {
    struct Case {
        const char* name;
        pl::EditorCreator creator;
        HRESULT showResult;
    };
    for (const Case& c : {Case{"creator fails", &FakeEditor::FailToCreate, S_OK},
                          Case{"window fails", &FakeEditor::Create, E_UNEXPECTED}}) {
        SCOPED_TRACE(c.name);
        pl::SetEditorCreator(c.creator);
        FakeEditor::nextShowResult = c.showResult;
        ScriptedTransport::Queue(ScriptedReply::Pending());
        const int started = host_.CountResident(pl::WM_PL_REQUEST_STARTED);
        const int finished = host_.CountResident(pl::WM_PL_REQUEST_FINISHED);
        const HRESULT hr = Check(L"Helo world");
        EXPECT_TRUE(FAILED(hr));
        EXPECT_FALSE(object_->HasEditor());
        EXPECT_FALSE(object_->IsBusy());
        EXPECT_EQ(nullptr, object_->ParentWindow());
        PumpPending();
        EXPECT_EQ(started + 1, host_.CountResident(pl::WM_PL_REQUEST_STARTED));
        EXPECT_EQ(finished + 1, host_.CountResident(pl::WM_PL_REQUEST_FINISHED));
    }
    // The next check, from another application, is not refused.
    pl::SetEditorCreator(&FakeEditor::Create);
    FakeEditor::nextShowResult = S_OK;
    ScriptedTransport::Queue(ScriptedReply::Pending());
    EXPECT_EQ(S_OK, Check(L"Helo world", otherParent_));
}

TEST_F(EngineRoadTest, TransferFailuresReachTheEditorAsLettersAndEndTheRequest) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::vector<std::string> expected;
        size_t boxes;
    };
    const std::vector<Case> cases = {
        {"open fails", ScriptedReply::OpenFailure(1), {"HideWaitingAnimation(0,n)", "CheckTextDone(1,0)", "AlertConnectionError"}, 0},
        {"bad status", ScriptedReply::Failure(5), {"HideWaitingAnimation(0,n)", "CheckTextDone(1,0)", "AlertConnectionError"}, 0},
        {"server says d", ScriptedReply::Text(L"d\n"), {"HideWaitingAnimation(0,d)", "CheckTextDone(1,0)", "AlertConnectionError"}, 0},
        {"empty answer", ScriptedReply::Text(L""), {"HideWaitingAnimation(0,f)", "CheckTextDone(3,0)"}, 2},
        {"invalid answer", ScriptedReply::Text(L"zzz"), {"HideWaitingAnimation(0,f)", "CheckTextDone(3,0)"}, 2},
        {"server says v", ScriptedReply::Text(L"v\n"), {"HideWaitingAnimation(0,v)", "CheckTextDone(3,0)"}, 1},
    };
    ASSERT_EQ(S_OK, Check(L"!@#INIT_HIDDEN!@#"));
    FakeEditor* editor = Editor();
    editor->ReportPageLoaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->calls.clear();
        host_.boxes.clear();
        ScriptedTransport::Queue(c.reply);
        ASSERT_EQ(S_OK, Check(L"Helo world"));
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(PumpUntil([&] { return !editor->CallsNamed("CheckTextDone").empty(); }));
        const size_t hide = IndexOf(editor->calls, c.expected.front());
        ASSERT_LT(hide, editor->calls.size());
        EXPECT_EQ(c.expected, std::vector<std::string>(editor->calls.begin() + hide, editor->calls.end()));
        EXPECT_EQ(c.boxes, host_.boxes.size());
        EXPECT_EQ(host_.CountResident(pl::WM_PL_REQUEST_STARTED), host_.CountResident(pl::WM_PL_REQUEST_FINISHED));
    }
    // The unknown-error box names the letter's code.
    EXPECT_EQ(L"Server responds with an unknown error 118", host_.boxes.back().text);
}

TEST_F(EngineRoadTest, BusySenderRefusesASecondTextAfterRaisingTheEditor) {
    ScriptedTransport::Queue(ScriptedReply::Pending());
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    LONG sent = 0;
    pl::Bstr again(L"again");
    EXPECT_EQ(S_FALSE, engine_->SendTextToServer(again.Get(), 0, 1, H(object_->Handle()), &sent));
    EXPECT_EQ(0, sent);
    const size_t raisesBefore = host_.activated.size();
    EXPECT_EQ(S_FALSE, Check(L"again"));
    EXPECT_EQ(raisesBefore + 1, host_.activated.size());  // raised before the refusal
    EXPECT_EQ(1u, ScriptedTransport::Requests().size());
    // The raise timer raises the editor six times in all and stops.
    ASSERT_TRUE(PumpUntil([&] { return host_.activated.size() >= raisesBefore + 7; }, 3000));
    EXPECT_FALSE(PumpUntil([&] { return host_.activated.size() > raisesBefore + 7; }, 400));
}

TEST_F(EngineRoadTest, TextLimitAndTextsWithoutWords) {
    ScriptedTransport::Queue(ScriptedReply::Pending());
    LONG sent = 0;
    pl::Bstr limit(std::wstring(3020, L'a'));
    ASSERT_EQ(S_OK, engine_->SendTextToServer(limit.Get(), 0, 1, 0, &sent));
    EXPECT_EQ(1, sent);
    object_->ResetRequest();

    pl::Bstr tooLong(std::wstring(3021, L'a'));
    EXPECT_EQ(S_FALSE, engine_->SendTextToServer(tooLong.Get(), 0, 1, 0, &sent));
    EXPECT_EQ(0, sent);
    ASSERT_EQ(1u, host_.boxes.size());
    EXPECT_EQ(L"You are attempting to send a large text for analysis, exceeding the limitation of 3000 characters. "
              L"Please delete some text and try again",
              host_.boxes[0].text);
    EXPECT_EQ(L"Penlark", host_.boxes[0].caption);
    EXPECT_FALSE(object_->IsBusy());

    for (const wchar_t* nothing : {L"", L"   ", L"\t \t"}) {
        pl::Bstr text(nothing);
        EXPECT_EQ(S_OK, engine_->SendTextToServer(text.Get(), 0, 1, 0, &sent));
        EXPECT_EQ(0, sent);
    }
    EXPECT_EQ(1u, ScriptedTransport::Requests().size());
}

TEST_F(EngineRoadTest, ReleasingTheEditorAbortsTheRequestAndPairsTheResidentMessages) {
    host_.singleton = false;
    ScriptedTransport::Queue(ScriptedReply::Pending());
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    ASSERT_TRUE(object_->IsBusy());
    ASSERT_EQ(S_OK, engine_->CloseEditor());
    EXPECT_FALSE(object_->IsBusy());
    EXPECT_EQ(1, ScriptedTransport::AbortCount());
    PumpPending();
    EXPECT_EQ(1, host_.CountResident(pl::WM_PL_REQUEST_STARTED));
    EXPECT_EQ(1, host_.CountResident(pl::WM_PL_REQUEST_FINISHED));
    // The close is processed: outcome rejected, statistics, the resident window told.
    ASSERT_TRUE(PumpUntil([&] { return host_.CountResident(pl::WM_PL_EDITOR_FINISHED) == 1; }));
    EXPECT_TRUE(host_.HasStatistic(L"UserReject"));
    EXPECT_TRUE(Editor()->destroyed);
    EXPECT_FALSE(object_->HasEditor());
}

TEST_F(EngineRoadTest, SecondParentReownsTheEditorAndAResetKeepsTheParentForAnAbort) {
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    ASSERT_TRUE(WaitIdle());
    ScriptedTransport::Queue(ScriptedReply::Pending());
    EXPECT_EQ(S_OK, Check(L"Helo world", otherParent_));
    EXPECT_TRUE(Editor()->Called("SetOwnerWindow(" + std::to_string(H(otherParent_)) + ")"));
    EXPECT_EQ(otherParent_, object_->ParentWindow());

    ASSERT_EQ(S_OK, engine_->Reset());
    EXPECT_EQ(E_ABORT, Check(L"Helo world", parent_));
}

TEST_F(EngineRoadTest, WordLookupsAfterThePageReportedItsWords) {
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    FakeEditor* editor = Editor();
    editor->ReportPageLoaded();
    editor->plainText = L"Helo world";
    ASSERT_EQ(S_OK, engine_->CacheWordsPos());
    ASSERT_EQ(S_OK, engine_->CacheEditorText());

    pl::Bstr word;
    ASSERT_EQ(S_OK, engine_->GetWordText(2, word.Out()));
    EXPECT_EQ("world", Narrow(word.ToString()));
    EXPECT_EQ(E_INVALIDARG, engine_->GetWordText(7, word.Out()));
    ASSERT_FALSE(host_.boxes.empty());
    EXPECT_EQ(L"Failed to find word id 7 in internal cache of size 2!", host_.boxes.back().text);

    struct Case {
        UINT after, before;
        const char* text;
        UINT updated;
    };
    for (const Case& c : {Case{0, 0, "Helo world", 99}, Case{1, 2, " ", 2}, Case{0, 1, "", 1}, Case{2, 0, "", 99}}) {
        pl::Bstr between;
        UINT updated = 99;
        ASSERT_EQ(S_OK, engine_->GetInterWordsText(c.after, c.before, &updated, between.Out())) << c.after << "," << c.before;
        EXPECT_EQ(c.text, Narrow(between.ToString())) << c.after << "," << c.before;
        EXPECT_EQ(c.updated, updated) << c.after << "," << c.before;
    }
    // A before-id larger than every cached id ends the text; a reversed pair is a discrepancy.
    pl::Bstr between;
    UINT updated = 99;
    EXPECT_EQ(E_UNEXPECTED, engine_->GetInterWordsText(2, 1, &updated, between.Out()));

    pl::Bstr editorText;
    ASSERT_EQ(S_OK, engine_->GetEditorText(editorText.Out()));
    EXPECT_EQ("Helo world", Narrow(editorText.ToString()));
}

}  // namespace

namespace {

// A window that records the messages it is posted or sent, answering sends with a fixed result.
class NotifyRecorder : public pl::WindowBase {
public:
    NotifyRecorder() {
        RegisterWindowClass(L"PLEngineTestNotify");
        Create(L"PLEngineTestNotify", L"", 0);
    }
    std::vector<std::pair<UINT, WPARAM>> messages;
    LRESULT answer = 7;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message >= WM_USER && message < WM_APP) {
            messages.push_back({message, wParam});
            result = answer;
            return true;
        }
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

TEST_F(EngineRoadTest, EditorOutcomeTravelsToTheNotifyWindowAndTheResidentProgram) {
    NotifyRecorder notify;
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    pl::Bstr text(L"Helo world");
    ASSERT_EQ(S_OK, engine_->CheckText(H(parent_), H(notify.Handle()), text.Get(), 1));
    FakeEditor* editor = Editor();
    editor->ReportPageLoaded();
    ASSERT_TRUE(WaitIdle());
    // The page's questions go on to the notify window while it is known.
    EXPECT_EQ(7, SendMessageW(object_->Handle(), pl::WM_PL_IS_NEXT_DOC_TEXT, 0, 0));
    EXPECT_EQ(1, SendMessageW(object_->Handle(), pl::WM_PL_APPLY_CHANGES, 0, 0));

    // The page saved and the editor closed as accepted.
    editor->SetOutcome(1);
    editor->OnClose();
    ASSERT_TRUE(PumpUntil([&] { return host_.CountResident(pl::WM_PL_EDITOR_FINISHED) == 1; }));
    PumpPending();
    EXPECT_TRUE(host_.HasStatistic(L"UserAccept"));
    EXPECT_TRUE(std::any_of(host_.statistics.begin(), host_.statistics.end(),
                            [](const std::wstring& e) { return e.compare(0, 11, L"WindowOpen:") == 0; }));
    EXPECT_EQ(parent_, host_.activated.empty() ? nullptr : host_.activated.back());
    EXPECT_TRUE(editor->Called("SetOwnerWindow(0)"));
    EXPECT_FALSE(editor->destroyed);  // the singleton editor is kept, hidden, for the next check
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {pl::WM_PL_EDITOR_LOADED, 0}, {pl::WM_PL_IS_NEXT_DOC_TEXT, 0}, {pl::WM_PL_APPLY_CHANGES, 0},
        {pl::WM_PL_EDITOR_CLOSED, 1}};
    EXPECT_EQ(expected, notify.messages);

    // Both windows are forgotten: the page's questions now answer 0, and any parent may check next.
    EXPECT_EQ(0, SendMessageW(object_->Handle(), pl::WM_PL_IS_NEXT_DOC_TEXT, 0, 0));
    EXPECT_EQ(nullptr, object_->ParentWindow());
    ScriptedTransport::Queue(ScriptedReply::Pending());
    EXPECT_EQ(S_OK, Check(L"Helo world", otherParent_));
    // A recheck from the page while the request runs is refused and changes nothing.
    editor->calls.clear();
    EXPECT_EQ(0, SendMessageW(object_->Handle(), pl::WM_PL_RECHECK_TEXT, 0, 0));
    EXPECT_TRUE(editor->calls.empty());
}

TEST_F(EngineRoadTest, RecheckFromThePageKeepsTheWordIds) {
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    FakeEditor* editor = Editor();
    editor->ReportPageLoaded();
    ASSERT_TRUE(WaitIdle());
    editor->plainText = L"Helo there world";
    ScriptedTransport::Queue(ScriptedReply::Pending());
    EXPECT_EQ(1, SendMessageW(object_->Handle(), pl::WM_PL_RECHECK_TEXT, 0, 0));
    ASSERT_EQ(2u, ScriptedTransport::Requests().size());
    EXPECT_EQ("3\n0\nU\nv\n998\n16\nHelo there world\n", ScriptedTransport::Requests()[1].body);
    EXPECT_EQ(std::vector<pl::WordIdRecord>({{u"Helo", 1, 0}, {u"world", 2, 5}}), object_->Session().WordIds());
}

TEST_F(EngineRoadTest, AnswerWithoutHandlingGetsTheErrorBoxWithTheDetails) {
    ASSERT_EQ(S_OK, Check(L"!@#INIT_HIDDEN!@#"));
    Editor()->ReportPageLoaded();
    ScriptedTransport::Queue(ScriptedReply::Text(L"f\n"));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    ASSERT_TRUE(WaitIdle());
    ASSERT_FALSE(host_.boxes.empty());
    EXPECT_EQ(L"Penlark Error", host_.boxes[0].caption);
    EXPECT_EQ(0u, host_.boxes[0].text.find(L"Penlark encountered an error\nError Code: 102\nProgram Version: "));
    EXPECT_NE(std::wstring::npos, host_.boxes[0].text.find(L"\nUser ID: U\n"));
    EXPECT_NE(std::wstring::npos, host_.boxes[0].text.find(L"\nUsing Proxy: No"));
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), host_.boxes[0].type & MB_ICONMASK);
}

TEST_F(EngineRoadTest, AnswerForAnotherWindowFreesTheSenderAlsoWhenTheRequestCouldNotBeOpened) {
    NotifyRecorder callback;
    for (const ScriptedReply& reply : {ScriptedReply::OpenFailure(3), ScriptedReply::Text(SpellingAnswer())}) {
        callback.messages.clear();
        ScriptedTransport::Queue(reply);
        LONG sent = 0;
        pl::Bstr text(L"Helo world");
        ASSERT_EQ(S_OK, engine_->SendTextToServer(text.Get(), 0, 1, H(callback.Handle()), &sent));
        EXPECT_EQ(1, sent);
        ASSERT_TRUE(PumpUntil([&] { return !callback.messages.empty(); }));
        EXPECT_EQ(pl::WM_PL_SERVER_RESPONSE, callback.messages[0].first);
        EXPECT_FALSE(object_->IsBusy());
    }
    PumpPending();
    EXPECT_EQ(2, host_.CountResident(pl::WM_PL_REQUEST_STARTED));
    EXPECT_EQ(2, host_.CountResident(pl::WM_PL_REQUEST_FINISHED));
}


// The answer text of these entries.
std::wstring AnswerOf(const std::vector<pl::SentenceResultEntry>& entries) { return W(pl::WriteQuerySentenceAnswer(entries)); }

TEST_F(EngineRoadTest, BusyRefusalLeavesTheCheckInFlightUntouched) {
    NotifyRecorder first, second;
    listener_.words = {{L"Helo", 0}, {L"world", 5}};
    ScriptedTransport::Queue(ScriptedReply::Pending());
    pl::Bstr text(L"Helo world");
    ASSERT_EQ(S_OK, engine_->CheckText(H(parent_), H(first.Handle()), text.Get(), 1));
    FakeEditor* editor = Editor();
    ASSERT_NE(nullptr, editor);

    // Another application asks while the answer is outstanding, with words of its own.
    listener_.words = {{L"zzz", 0}};
    pl::Bstr again(L"zzz");
    EXPECT_EQ(S_FALSE, engine_->CheckText(H(otherParent_), H(second.Handle()), again.Get(), 1));
    EXPECT_EQ(parent_, object_->ParentWindow());
    EXPECT_TRUE(editor->CallsNamed("SetOwnerWindow").empty());
    EXPECT_TRUE(editor->CallsNamed("EnableUndoButton").empty());

    // The first answer still reaches the page, which loads after it, and its notify window.
    ASSERT_TRUE(ScriptedTransport::ReleasePending(ScriptedReply::Text(SpellingAnswer())));
    ASSERT_TRUE(WaitIdle());
    editor->ReportPageLoaded();
    EXPECT_TRUE(editor->Called("HighlightPhrase(Helo,1024,1,0)"));
    PumpPending();
    EXPECT_EQ(1u, first.messages.size());
    EXPECT_TRUE(second.messages.empty());

    // The refused words were not kept for the next check either.
    listener_.words.clear();
    editor->calls.clear();
    ScriptedTransport::Queue(ScriptedReply::Pending());
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    EXPECT_EQ(std::vector<std::string>({"AssignIdToWord(Helo,1,0)", "AssignIdToWord(world,2,5)"}),
              editor->CallsNamed("AssignIdToWord("));
}

TEST_F(EngineRoadTest, AnAnswerQueuedBeforeAResetIsNotTakenForTheNextRequest) {
    ASSERT_EQ(S_OK, Check(L"!@#INIT_HIDDEN!@#"));
    FakeEditor* editor = Editor();
    editor->ReportPageLoaded();
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    // The answer has come and its message waits in the queue when the request is reset.
    ASSERT_TRUE(PumpUntil([&] { return !object_->Session().IsRequestStarted(); }, pltest::kPumpDeadlineMs,
                          pltest::Holding(pl::WM_PL_SERVER_RESPONSE)));
    object_->ResetRequest();
    editor->calls.clear();
    ScriptedTransport::Queue(ScriptedReply::Pending());
    ASSERT_EQ(S_OK, Check(L"one two"));
    PumpPending();
    EXPECT_TRUE(object_->IsBusy());
    EXPECT_TRUE(editor->CallsNamed("HideWaitingAnimation").empty());

    // The new request's own answer is the one that is shown.
    ASSERT_TRUE(ScriptedTransport::ReleasePending(ScriptedReply::Text(
        AnswerOf({pl::MakeSuggestionEntry(pl::kEntryGrammar, 1, u"too")}))));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(std::vector<std::string>({"HideWaitingAnimation(1,t)", "CheckTextDone(0,2)", "HighlightPhrase(one,1024,0,0)",
                                        "HighlightPhrase(two,1025,2,4)", "HighlightPhrasesDone"}),
              std::vector<std::string>(editor->calls.begin() + IndexOf(editor->calls, "HideWaitingAnimation(1,t)"),
                                       editor->calls.end()));
}

TEST_F(EngineRoadTest, TheEngineServesAgainAfterReset) {
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(S_OK, engine_->Reset());
    EXPECT_EQ(nullptr, object_->Handle());

    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    FakeEditor* editor = Editor(1);
    ASSERT_NE(nullptr, editor);
    ASSERT_NE(nullptr, object_->Handle());
    EXPECT_EQ(object_->Handle(), editor->notifyWindow);
    editor->ReportPageLoaded();  // the page is ready before the answer
    EXPECT_TRUE(PumpUntil([&] { return editor->Called("HighlightPhrasesDone"); }));
    EXPECT_TRUE(editor->Called("HighlightPhrase(Helo,1024,1,0)"));

    // The window is the object's own again: closing the kept editor leaves it in place.
    const HWND window = object_->Handle();
    ASSERT_EQ(S_OK, engine_->CloseEditor());
    ASSERT_TRUE(PumpUntil([&] { return host_.CountResident(pl::WM_PL_EDITOR_FINISHED) == 1; }));
    EXPECT_EQ(window, object_->Handle());
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(EngineRoadTest, PointerMessagesFromAnotherThreadOrPostedAreRefused) {
    ScriptedTransport::Queue(ScriptedReply::Text(AnswerOf({pl::MakeSuggestionEntry(pl::kEntrySpelling, 0, u"Hello", 7)})));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    FakeEditor* editor = Editor();
    editor->ReportPageLoaded();
    ASSERT_TRUE(WaitIdle());
    const HWND window = object_->Handle();
    pl::WordDataRecord record = {L"elsewhere", 3};
    pl::Bstr suggestion(L"Hello");
    const size_t requests = ScriptedTransport::Requests().size();

    // From another thread of the process.
    EXPECT_EQ(0, SendFromAnotherThread(window, pl::WM_PL_NOTIFY_WORD_DATA, reinterpret_cast<WPARAM>(&record), 9));
    EXPECT_EQ(0, SendFromAnotherThread(window, pl::WM_PL_RECHECK_TEXT, reinterpret_cast<WPARAM>(L"Helo"), 0));
    EXPECT_EQ(-1, SendFromAnotherThread(window, pl::WM_PL_PHRASE_SUGGESTION_CODE,
                                        reinterpret_cast<WPARAM>(suggestion.Get()), 1024));
    // Posted, by anyone.
    PostMessageW(window, pl::WM_PL_NOTIFY_WORD_DATA, reinterpret_cast<WPARAM>(&record), 9);
    PostMessageW(window, pl::WM_PL_RECHECK_TEXT, reinterpret_cast<WPARAM>(L"Helo"), 0);
    PumpPending();
    pl::Bstr word;
    EXPECT_EQ(E_INVALIDARG, engine_->GetWordText(9, word.Out()));
    EXPECT_EQ(requests, ScriptedTransport::Requests().size());
    EXPECT_FALSE(object_->IsBusy());

    // The same messages sent by the engine's own thread, as the editor and its page send them.
    EXPECT_EQ(1, SendMessageW(window, pl::WM_PL_NOTIFY_WORD_DATA, reinterpret_cast<WPARAM>(&record), 9));
    ASSERT_EQ(S_OK, engine_->GetWordText(9, word.Out()));
    EXPECT_EQ(L"elsewhere", word.ToString());
    EXPECT_EQ(7, SendMessageW(window, pl::WM_PL_PHRASE_SUGGESTION_CODE, reinterpret_cast<WPARAM>(suggestion.Get()), 1024));
    ScriptedTransport::Queue(ScriptedReply::Pending());
    EXPECT_EQ(1, SendMessageW(window, pl::WM_PL_RECHECK_TEXT, reinterpret_cast<WPARAM>(L"Helo"), 0));
    EXPECT_EQ(requests + 1, ScriptedTransport::Requests().size());
}

TEST_F(EngineRoadTest, PhraseQuestionsOfThePage) {
    ScriptedTransport::Queue(ScriptedReply::Text(
        AnswerOf({pl::MakeSuggestionEntry(pl::kEntrySpelling, 0, u"Hello", 7, 0, 3)})));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    Editor()->ReportPageLoaded();
    ASSERT_TRUE(WaitIdle());
    const HWND window = object_->Handle();
    pl::Bstr hello(L"Hello"), other(L"Hallo");
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM phraseId;
        LRESULT expected;
    };
    for (const Case& c : {Case{pl::WM_PL_PHRASE_LANGUAGE_TYPE, 0, 1024, 3}, Case{pl::WM_PL_PHRASE_LANGUAGE_TYPE, 0, 1025, 0},
                          Case{pl::WM_PL_PHRASE_LANGUAGE_TYPE, 0, 4711, 0},
                          Case{pl::WM_PL_PHRASE_SUGGESTION_CODE, reinterpret_cast<WPARAM>(hello.Get()), 1024, 7},
                          Case{pl::WM_PL_PHRASE_SUGGESTION_CODE, reinterpret_cast<WPARAM>(other.Get()), 1024, -1},
                          Case{pl::WM_PL_PHRASE_SUGGESTION_CODE, reinterpret_cast<WPARAM>(hello.Get()), 1025, -1},
                          Case{pl::WM_PL_PHRASE_SUGGESTION_CODE, 0, 1024, -1}}) {
        EXPECT_EQ(c.expected, SendMessageW(window, c.message, c.wParam, c.phraseId)) << c.message << "," << c.phraseId;
    }
    // The language type can be set to 5, for a known phrase only.
    EXPECT_EQ(0, SendMessageW(window, pl::WM_PL_SET_PHRASE_LANGUAGE_TYPE, 0, 1025));
    EXPECT_EQ(0, SendMessageW(window, pl::WM_PL_SET_PHRASE_LANGUAGE_TYPE, 0, 4711));
    EXPECT_EQ(5, SendMessageW(window, pl::WM_PL_PHRASE_LANGUAGE_TYPE, 0, 1025));
    EXPECT_EQ(3, SendMessageW(window, pl::WM_PL_PHRASE_LANGUAGE_TYPE, 0, 1024));
    EXPECT_EQ(0, SendMessageW(window, pl::WM_PL_PHRASE_LANGUAGE_TYPE, 0, 4711));
}

TEST_F(EngineRoadTest, ContextMenuDataOnlyForALinkFlaggedOneToAPhraseIdInRange) {
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    FakeEditor* editor = Editor();
    editor->ReportPageLoaded();
    ASSERT_TRUE(WaitIdle());
    struct Case {
        WPARAM flag;
        LPARAM phraseId;
        const char* expected;  // null: no menu data
    };
    for (const Case& c : {Case{1, 1024, "SetContextMenuData(Helo,[],[Hello],[],[])"}, Case{1, 1023, nullptr},
                          Case{1, 6024, "SetContextMenuData(,[],[],[],[])"}, Case{1, 6025, nullptr},
                          Case{0, 1024, nullptr}, Case{2, 1024, nullptr}, Case{1, -1, nullptr}}) {
        editor->calls.clear();
        host_.statistics.clear();
        EXPECT_EQ(0, SendMessageW(object_->Handle(), pl::WM_PL_NOTIFY_LINK, c.flag, c.phraseId));
        const std::vector<std::string> expected = c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
        EXPECT_EQ(expected, editor->CallsNamed("SetContextMenuData")) << c.flag << "," << c.phraseId;
        // A known phrase is counted as a menu shown.
        EXPECT_EQ(c.expected && c.phraseId == 1024, host_.HasStatistic(L"Dword")) << c.flag << "," << c.phraseId;
    }
}

TEST_F(EngineRoadTest, ServerFeedbackIsShownAfterTheCheck) {
    ScriptedTransport::Queue(ScriptedReply::Text(AnswerOf(
        {pl::MakeSuggestionEntry(pl::kEntrySpelling, 0, u"Hello"), pl::MakeFeedbackEntry(300, 200, 0, u"src=\"http://127.0.0.1/f\"")})));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    FakeEditor* editor = Editor();
    editor->ReportPageLoaded();
    ASSERT_TRUE(WaitIdle());
    const std::vector<std::string>& calls = editor->calls;
    EXPECT_EQ(std::vector<std::string>({"HighlightPhrasesDone", "ShowServerFeedback(300,200,http://127.0.0.1/f)"}),
              std::vector<std::string>(calls.begin() + IndexOf(calls, "HighlightPhrasesDone"), calls.end()));
    // An answer without feedback shows none.
    editor->calls.clear();
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(editor->Called("HighlightPhrasesDone"));
    EXPECT_TRUE(editor->CallsNamed("ShowServerFeedback").empty());
}

TEST_F(EngineRoadTest, SpellingOutranksGrammarAndThesaurusOutranksEnrichmentOnOnePhrase) {
    ScriptedTransport::Queue(ScriptedReply::Text(AnswerOf({pl::MakeSuggestionEntry(pl::kEntryGrammar, 0, u"Hell"),
                                                           pl::MakeSuggestionEntry(pl::kEntrySpelling, 0, u"Hello"),
                                                           pl::MakeSuggestionEntry(pl::kEntryEnrichment, 1, u"earth"),
                                                           pl::MakeSuggestionEntry(pl::kEntryThesaurus, 1, u"globe")})));
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    FakeEditor* editor = Editor();
    editor->ReportPageLoaded();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(std::vector<std::string>({"HighlightPhrase(Helo,1024,1,0)", "HighlightPhrase(world,1025,3,5)"}),
              editor->CallsNamed("HighlightPhrase("));
    for (const wchar_t* event : {L"Grammar:0", L"Spell:1", L"Enrich:1"}) EXPECT_TRUE(host_.HasStatistic(event)) << Narrow(event);
    // Both lists stay in the phrase's menu.
    SendMessageW(object_->Handle(), pl::WM_PL_NOTIFY_LINK, 1, 1024);
    EXPECT_TRUE(editor->Called("SetContextMenuData(Helo,[Hell],[Hello],[],[])"));
}

TEST_F(EngineRoadTest, CheckNewTextAndCheckNextTextInTheOpenEditor) {
    NotifyRecorder notify;
    ScriptedTransport::Queue(ScriptedReply::Text(SpellingAnswer()));
    pl::Bstr text(L"Helo world");
    ASSERT_EQ(S_OK, engine_->CheckText(H(parent_), H(notify.Handle()), text.Get(), 0));
    FakeEditor* editor = Editor();
    editor->ReportPageLoaded();
    ASSERT_TRUE(WaitIdle());

    // A new text: no listener words asked for, the undo history cleared, the text shown with its ids.
    editor->calls.clear();
    listener_.calls.clear();
    ScriptedTransport::Queue(ScriptedReply::Pending());
    pl::Bstr next(L"one two");
    ASSERT_EQ(S_OK, engine_->CheckNewText(next.Get()));
    EXPECT_EQ(std::vector<std::string>({"EnableUndoButton(0)", "EnableRedoButton(0)", "ShowWaitingAnimation",
                                        "InitializeText(one two)", "AssignIdToWord(one,1,0)", "AssignIdToWord(two,2,4)",
                                        "AssignIdToWordsDone"}),
              editor->calls);
    EXPECT_EQ(std::vector<std::string>({"AssignIdToWord(one,1,0)", "AssignIdToWord(two,2,4)", "AssignIdToWordsDone"}),
              listener_.calls);
    EXPECT_EQ("3\n0\nU\nv\n998\n7\none two\n", ScriptedTransport::Requests().back().body);
    // While it runs a further text is refused, untouched.
    editor->calls.clear();
    EXPECT_EQ(S_FALSE, engine_->CheckNewText(next.Get()));
    EXPECT_TRUE(editor->calls.empty());
    ASSERT_TRUE(ScriptedTransport::ReleasePending(ScriptedReply::Text(L"0\n")));
    ASSERT_TRUE(WaitIdle());

    // The next text goes to the same parent and notify window, in a multi-line editor.
    editor->calls.clear();
    ScriptedTransport::Queue(ScriptedReply::Pending());
    pl::Bstr third(L"three");
    ASSERT_EQ(S_OK, engine_->CheckNextText(third.Get()));
    EXPECT_EQ(parent_, object_->ParentWindow());
    EXPECT_TRUE(editor->CallsNamed("SetOwnerWindow").empty());
    EXPECT_TRUE(editor->Called("InitializeText(three)"));
    EXPECT_EQ(7, SendMessageW(object_->Handle(), pl::WM_PL_IS_NEXT_DOC_TEXT, 0, 0));
    EXPECT_EQ(pl::WM_PL_IS_NEXT_DOC_TEXT, notify.messages.back().first);
}

TEST_F(EngineRoadTest, LoadTextWithEventsOpensANewEditorForTheNotifyWindow) {
    NotifyRecorder notify;
    ASSERT_EQ(S_OK, Check(L"!@#INIT_HIDDEN!@#"));
    FakeEditor* earlier = Editor();
    object_->ResetRequest();
    ScriptedTransport::Queue(ScriptedReply::Pending());
    pl::Bstr text(L"Helo world");
    ASSERT_EQ(S_OK, engine_->LoadTextWithEvents(H(otherParent_), H(notify.Handle()), text.Get(), 0));
    EXPECT_TRUE(earlier->destroyed);
    FakeEditor* editor = Editor(1);
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(std::vector<std::string>({"MultiLine(0)", "ShowMainWindow(" + std::to_string(H(otherParent_)) + ")"}),
              editor->calls);
    ASSERT_EQ(1u, ScriptedTransport::Requests().size());
    EXPECT_EQ("3\n0\nU\nv\n998\n10\nHelo world\n", ScriptedTransport::Requests()[0].body);
    EXPECT_EQ(parent_, object_->ParentWindow());  // the parent window is not stored
    editor->ReportPageLoaded();
    EXPECT_TRUE(editor->Called("InitializeText(Helo world)"));
    PumpPending();
    ASSERT_FALSE(notify.messages.empty());
    EXPECT_EQ(pl::WM_PL_EDITOR_LOADED, notify.messages.back().first);

    // While the request runs, another text is refused and the notify window stays.
    NotifyRecorder other;
    EXPECT_EQ(S_FALSE, engine_->LoadTextWithEvents(H(otherParent_), H(other.Handle()), text.Get(), 0));
    EXPECT_EQ(2u, FakeEditor::Made().size());
    EXPECT_EQ(7, SendMessageW(object_->Handle(), pl::WM_PL_IS_NEXT_DOC_TEXT, 0, 0));
    EXPECT_TRUE(other.messages.empty());

    // The sample text sends nothing.
    object_->ResetRequest();
    pl::Bstr sample(L"!@#SHOW_SAMPLE_TEXT!@#");
    ASSERT_EQ(S_OK, engine_->LoadTextWithEvents(H(otherParent_), H(notify.Handle()), sample.Get(), 1));
    EXPECT_EQ(1u, ScriptedTransport::Requests().size());
    ASSERT_EQ(3u, FakeEditor::Made().size());
    Editor(2)->ReportPageLoaded();
    EXPECT_TRUE(Editor(2)->Called("InitializeText(!@#SHOW_SAMPLE_TEXT!@#)"));
}

TEST_F(EngineRoadTest, EditorMethodsWithAndWithoutAnEditor) {
    // Without an editor: nothing happens, out-values stay empty, S_OK.
    pl::Bstr word(L"word"), translation(L"Wort");
    EXPECT_EQ(S_OK, engine_->OpenDictionaryWindow(H(otherParent_), word.Get(), translation.Get()));
    EXPECT_EQ(nullptr, object_->ParentWindow());
    pl::Bstr phrase;
    EXPECT_EQ(S_OK, engine_->GetPhraseText(1024, phrase.Out()));
    EXPECT_TRUE(phrase.IsNull());
    INT64 editorWindow = 5;
    EXPECT_EQ(S_OK, engine_->GetEditorWindow(&editorWindow));
    EXPECT_EQ(0, editorWindow);
    EXPECT_EQ(E_POINTER, engine_->GetPhraseText(1024, nullptr));

    ScriptedTransport::Queue(ScriptedReply::Pending());
    ASSERT_EQ(S_OK, Check(L"Helo world"));
    FakeEditor* editor = Editor();
    ASSERT_EQ(S_OK, engine_->GetPhraseText(1025, phrase.Out()));
    EXPECT_EQ(L"phrase", phrase.ToString());
    EXPECT_TRUE(editor->Called("GetPhraseText(1025)"));
    ASSERT_EQ(S_OK, engine_->GetEditorWindow(&editorWindow));
    EXPECT_EQ(H(editor->EditorWindow()), editorWindow);

    // The dictionary: the same parent keeps the owner; another one takes the editor over.
    editor->calls.clear();
    ASSERT_EQ(S_OK, engine_->OpenDictionaryWindow(H(parent_), word.Get(), translation.Get()));
    EXPECT_EQ(std::vector<std::string>({"InitTranslator(word,Wort)"}), editor->calls);
    editor->calls.clear();
    ASSERT_EQ(S_OK, engine_->OpenDictionaryWindow(H(otherParent_), word.Get(), translation.Get()));
    EXPECT_EQ(std::vector<std::string>({"SetOwnerWindow(" + std::to_string(H(otherParent_)) + ")", "InitTranslator(word,Wort)"}),
              editor->calls);
    EXPECT_EQ(otherParent_, object_->ParentWindow());
}

}  // namespace
