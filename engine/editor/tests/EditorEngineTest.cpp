// A user working through a checked text, as the page does it: the engine object checks the text in the
// real editor window (on the fake browser, over an in-memory text area), and the page's own JScript
// calls window.external for a suggestion, a change, its undo and redo, a word for the dictionary, a
// template, the save and the close. The engine reacts through the editor and its page model, its side
// requests go to the scripted HTTP transport, and the outcome reaches the caller's notify window.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/framework/ComHolders.h"
#include "common/services/Paths.h"
#include "engine/EngineMessages.h"
#include "engine/Enrichment.h"
#include "engine/SideRequestSender.h"
#include "engine/core/answers/ServerAnswerWriter.h"
#include "engine/editor/MainHtmlWindow.h"
#include "engine/editor/tests/EditorTestSupport.h"
#include "engine/tests/EngineTestSupport.h"

namespace pl {
namespace {

using enginetest::RecordedRequest;
using enginetest::ScriptedReply;
using enginetest::ScriptedTransport;
using pltest::EditorFixture;
using pltest::PumpUntil;

const wchar_t kPageScript[] =
    L"function Try(f) { try { var r = f(); return r === undefined ? 'undefined' : String(r); }"
    L" catch (e) { return 'error ' + (e.number >>> 0).toString(16); } }\n"
    L"function Options(a) { return a === null || a === undefined ? 'none' : new VBArray(a).toArray().join('|'); }\n"
    L"plainText = 'Teh cat';\n";

std::wstring Answer() {
    const std::u16string answer = WriteQuerySentenceAnswer({MakeSuggestionEntry(kEntrySpelling, 0, u"The"),
                                                            MakeSuggestionEntry(kEntrySpelling, 0, u"Tea"),
                                                            MakeTextIdEntry(u"T-9")});
    return std::wstring(answer.begin(), answer.end());
}

std::wstring g_pageFolder;
MainHtmlWindow* g_editor = nullptr;

HRESULT CreateEditorOnTestPage(EngineEditor** editor) {
    const HRESULT hr = CreateMainHtmlWindowEditor(editor);
    if (SUCCEEDED(hr)) {
        g_editor = static_cast<MainHtmlWindow*>(*editor);
        g_editor->SetPageFolder(g_pageFolder);
    }
    return hr;
}

class EditorEngineTest : public ::testing::Test, public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        SetPageScript(std::wstring(pltest::kFullPageScript) + kPageScript);
        SetTextAreaHtml(u"<span id=\"pl1024\"><span id=\"wid1\">Teh</span></span> "
                        u"<span id=\"pl1025\"><span id=\"wid2\">cat</span></span>");
        WritePage();
        g_pageFolder = PageFolder();
        g_editor = nullptr;
        enginetest::ResetProductKey();
        enginetest::SetUserId(L"U");
        enginetest::StoreProfiles({{L"General", 998}});
        enginetest::WriteSettings(L"http://127.0.0.1", 8080, 3000);
        WritePrivateProfileStringW(L"main", L"UserSelectionsReportUrl", L"http://127.0.0.1:8080/r",
                                   (GetModuleFolder(nullptr) + L"settings.ini").c_str());
        ScriptedTransport::Clear();
        ScriptedTransport::Install();
        ReleaseCorrectionsReportClient();
        SetEditorCreator(&CreateEditorOnTestPage);
        host.resident = resident.Handle();
        ASSERT_HRESULT_SUCCEEDED(CreateComInstance<CEnrichment>(IID_IEnrichment, engine_.OutVoid()));
        engineObject_ = static_cast<CEnrichment*>(engine_.Get());
        parent_ = CreateWindowExW(0, L"STATIC", L"writer's window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    }
    void TearDown() override {
        if (engine_) engine_->Reset();
        engine_.Reset();
        pltest::PumpPending();
        ReleaseCorrectionsReportClient();
        SetEditorCreator(nullptr);
        ScriptedTransport::Uninstall();
        DestroyWindow(parent_);
        enginetest::RemoveSettings();  // another test program of the folder reads it
        CoUninitialize();
    }

    std::wstring Page(const std::wstring& call) {
        return Browser().Document()->Engine().EvaluateText(L"Try(function () { return " + call + L"; })");
    }
    std::vector<std::string> Gets() const {
        std::vector<std::string> urls;
        for (const RecordedRequest& request : ScriptedTransport::Requests()) {
            if (request.get) urls.push_back(enginetest::Narrow(request.url));
        }
        return urls;
    }

    pltest::NotifyRecorder resident{L"resident"};
    ComPtr<IEnrichment> engine_;
    CEnrichment* engineObject_ = nullptr;
    HWND parent_ = nullptr;
};

TEST_F(EditorEngineTest, AWriterWorksThroughACheckedTextAndTheOutcomeReachesTheCaller) {
    ScriptedTransport::Queue(ScriptedReply::Text(Answer()));
    Bstr text(L"Teh cat");
    ASSERT_EQ(S_OK, engine_->CheckText(static_cast<INT64>(reinterpret_cast<INT_PTR>(parent_)),
                                       static_cast<INT64>(reinterpret_cast<INT_PTR>(notify.Handle())), text.Get(), 1));
    ASSERT_NE(nullptr, g_editor);
    ASSERT_TRUE(Browser().Complete());  // the blank document, into which the page is written
    ASSERT_TRUE(Browser().Complete());  // the page

    // The page reports its load; the engine fills it and applies the answer.
    EXPECT_EQ(L"undefined", Page(L"external.NotifyOnLoadDone()"));
    ASSERT_TRUE(PumpUntil([&] { return CountCalls(L"OnHighlightPhrasesDone") == 1; }));
    const std::vector<std::wstring> highlighted = CallsTo(L"OnHighlightPhrase");
    ASSERT_FALSE(highlighted.empty());
    EXPECT_EQ(L"\"Teh\",\"pl1024\",1,0,\"0-3\"", highlighted[0]);

    // A click on the phrase: its suggestions.
    EXPECT_EQ(L"undefined", Page(L"external.NotifyLinkContext('pl1024')"));
    EXPECT_EQ(L"Teh", Page(L"external.PhraseOriginalText"));
    EXPECT_EQ(L"The|Tea", Page(L"Options(external.PhraseSpellingOptions)"));

    // The second suggestion is taken: the engine rewrites the phrase's word through the page.
    ClearCalls();
    EXPECT_EQ(L"undefined", Page(L"external.UpdatePhraseText('Tea')"));
    EXPECT_EQ(std::vector<std::wstring>{L"\"wid1\",\"Tea\""}, CallsTo(L"SetWordText"));
    EXPECT_EQ(std::vector<std::wstring>{L"true"}, CallsTo(L"EnableUndoButton"));
    ASSERT_EQ(1u, engineObject_->Undo().UndoStack().size());

    // Undo and redo, as the page's buttons ask for them.
    ClearCalls();
    Page(L"external.Undo()");
    EXPECT_EQ(std::vector<std::wstring>{L"\"wid1\",\"Teh\""}, CallsTo(L"SetWordText"));
    EXPECT_EQ(std::vector<std::wstring>{L"false"}, CallsTo(L"EnableUndoButton"));
    EXPECT_EQ(std::vector<std::wstring>{L"true"}, CallsTo(L"EnableRedoButton"));
    EXPECT_EQ(std::vector<std::wstring>{L"\"pl1024\",true,1,true"}, CallsTo(L"OnUndoRedoPhrase"));
    ClearCalls();
    Page(L"external.Redo()");
    EXPECT_EQ(std::vector<std::wstring>{L"\"wid1\",\"Tea\""}, CallsTo(L"SetWordText"));
    EXPECT_EQ(std::vector<std::wstring>{L"\"pl1024\",false,0,false"}, CallsTo(L"OnUndoRedoPhrase"));

    // The word goes to the dictionary, and its phrase loses its highlight.
    ClearCalls();
    Page(L"external.AddWordToDictionary()");
    ASSERT_EQ(1u, Gets().size());
    EXPECT_EQ("http://127.0.0.1:8080/client_v2/client/addtospellcheck.php?userid=U&word=Teh&profile_str=General"
              "&profile_int=998",
              Gets()[0]);
    EXPECT_EQ(std::vector<std::wstring>{L"\"Teh\",\"pl1024\",0,0,\"0-3\""}, CallsTo(L"OnHighlightPhrase"));

    // A template opens in Notepad, and the page keeps the focus.
    Page(L"external.ApplyTemplate('Dear Sir')");
    EXPECT_EQ(std::vector<std::wstring>{L"Dear Sir"}, host.notepadTexts);

    // Saved: the caller receives the text, and the report counts the suggestion the writer kept.
    Page(L"external.Save()");
    EXPECT_EQ(1u, notify.Named(WM_PL_APPLY_CHANGES).size());
    ASSERT_EQ(2u, Gets().size());
    EXPECT_EQ("http://127.0.0.1:8080/r?action=save&textid=T-9&corrections=s0%3A1", Gets()[1]);

    // Closed: accepted, and the resident program hears the editor has finished.
    Page(L"external.Close()");
    ASSERT_TRUE(PumpUntil([&] { return notify.Named(WM_PL_EDITOR_CLOSED).size() == 1; }));
    EXPECT_EQ(1u, notify.Named(WM_PL_EDITOR_CLOSED)[0].wParam);
    ASSERT_TRUE(PumpUntil([&] { return !resident.Named(WM_PL_EDITOR_FINISHED).empty(); }));
    EXPECT_EQ(nullptr, engineObject_->NotifyWindow());
}

}  // namespace
}  // namespace pl
