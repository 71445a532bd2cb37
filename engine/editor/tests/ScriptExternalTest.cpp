// The editor page's window.external as the page uses it: real JScript in the fake browser's document
// calls its methods by name through IDispatch, and the engine window (a recording window here), the
// editor window and its page model react.
#include "engine/editor/MainWndScriptExternal.h"

#include <gtest/gtest.h>

#include "common/wire/WireProtocol.h"
#include "engine/EngineMessages.h"
#include "engine/editor/MainHtmlWindow.h"
#include "engine/editor/tests/EditorTestSupport.h"

namespace pl {
namespace {

using pltest::EditorFixture;
using pltest::PumpUntil;
using pltest::ReceivedMessage;

// A call's answer as the page sees it: its value as text, or "error" and the HRESULT it threw.
const wchar_t kTryScript[] =
    L"function Try(f) { try { var r = f(); return r === undefined ? 'undefined' : String(r); }"
    L" catch (e) { return 'error ' + (e.number >>> 0).toString(16); } }\n"
    L"function Options(a) { return a === null || a === undefined ? 'none' : new VBArray(a).toArray().join('|'); }\n";

const char16_t kArea[] =
    u"<span id=\"pl1024\"><span id=\"wid1\">Teh</span></span> <span id=\"pl1025\"><span id=\"wid2\">cat</span>.</span>";

class ScriptExternalTest : public ::testing::Test, public EditorFixture {
protected:
    void SetUp() override {
        SetPageScript(std::wstring(pltest::kFullPageScript) + kTryScript + L"plainText = 'Teh cat.';");
        SetTextAreaHtml(kArea);
        Open(false);
        ASSERT_TRUE(PumpUntil([&] { return !notify.Named(WM_PL_EDITOR_LOADED).empty(); }));  // the load report
        notify.received.clear();
    }

    // Runs one call of the page, as the page writes it, and gives its answer.
    std::wstring Page(const std::wstring& call) {
        return Browser().Document()->Engine().EvaluateText(L"Try(function () { return " + call + L"; })");
    }
};

struct Expected {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const wchar_t* text;  // the text of a pointer message, else null
};

std::string Describe(const std::vector<ReceivedMessage>& received) {
    std::string text;
    for (const ReceivedMessage& m : received) {
        text += std::to_string(m.message) + "(" + std::to_string(m.wParam) + "," + std::to_string(m.lParam) + ",'" +
                std::string(m.text.begin(), m.text.end()) + "') ";
    }
    return text;
}

TEST_F(ScriptExternalTest, EachRequestOfThePageReachesTheEngineWindowAsItsMessage) {
    namespace msg = wire::engine;
    const struct {
        const wchar_t* call;
        std::vector<Expected> messages;
    } rows[] = {
        {L"external.NotifyLink('pl1024')", {{msg::WM_PL_NOTIFY_LINK, 0, 1024, nullptr}}},
        {L"external.NotifyLinkContext('pl1025')", {{msg::WM_PL_NOTIFY_LINK, 1, 1025, nullptr}}},
        {L"external.Dictionary()", {{msg::WM_PL_OPEN_DICTIONARY, 0, 0, nullptr}}},
        {L"external.Templates()", {{msg::WM_PL_OPEN_TEMPLATES, 0, 0, nullptr}}},
        {L"external.Undo()", {{msg::WM_PL_UNDO, 0, 0, nullptr}}},
        {L"external.Redo()", {{msg::WM_PL_REDO, 0, 0, nullptr}}},
        {L"external.Settings()", {{msg::WM_PL_OPEN_SETTINGS, 0, 0, nullptr}}},
        {L"external.Help()", {{msg::WM_PL_OPEN_HELP, 0, 0, nullptr}}},
        {L"external.Recheck()", {{msg::WM_PL_RECHECK_TEXT, 0, 0, L"(null)"}}},
        {L"external.CheckText('again', 4)", {{msg::WM_PL_RECHECK_TEXT, 0, 4, L"again"}}},
        {L"external.NotifyWordData('wid7', 'seven', 12)", {{msg::WM_PL_NOTIFY_WORD_DATA, 12, 7, nullptr}}},
        {L"external.NotifyDeletedWord('wid4')", {{msg::WM_PL_NOTIFY_DELETED_WORD, 0, 4, nullptr}}},
        {L"external.PhraseLanguageType('pl1030')", {{msg::WM_PL_PHRASE_LANGUAGE_TYPE, 0, 1030, nullptr}}},
        {L"external.PhraseSuggestionCode('pl1031', 'fix')", {{msg::WM_PL_PHRASE_SUGGESTION_CODE, 0, 1031, L"fix"}}},
        {L"external.IsNextDocTextExist()", {{msg::WM_PL_IS_NEXT_DOC_TEXT, 0, 0, nullptr}}},
        {L"external.CheckNextDocText()", {{msg::WM_PL_CHECK_NEXT_DOC_TEXT, 0, 0, nullptr}}},
        {L"external.ApplyTemplate('Dear Sir')", {{msg::WM_PL_APPLY_TEMPLATE, 0, 0, L"Dear Sir"}}},
        {L"external.ApplyTemplate('')", {}},
        // The current phrase is the one named last (pl1031 above).
        {L"external.UpdatePhraseText('fixed')", {{msg::WM_PL_UPDATE_PHRASE_TEXT, 0, 1031, L"fixed"}}},
        {L"external.Save()", {{msg::WM_PL_APPLY_CHANGES, 0, 0, nullptr}}},
    };
    for (const auto& row : rows) {
        notify.received.clear();
        const std::wstring answer = Page(row.call);
        EXPECT_EQ(std::wstring::npos, answer.find(L"error")) << std::string(row.call, row.call + wcslen(row.call));
        ASSERT_EQ(row.messages.size(), notify.received.size())
            << std::string(row.call, row.call + wcslen(row.call)) << ": " << Describe(notify.received);
        for (size_t i = 0; i < row.messages.size(); ++i) {
            const Expected& e = row.messages[i];
            const ReceivedMessage& got = notify.received[i];
            EXPECT_EQ(e.message, got.message);
            EXPECT_EQ(e.wParam, got.wParam);
            EXPECT_EQ(e.lParam, got.lParam);
            if (e.text) EXPECT_EQ(e.text, got.text);
            if (got.message == WM_PL_NOTIFY_WORD_DATA) EXPECT_EQ(L"seven", got.wordText);
        }
    }
    EXPECT_EQ(std::vector<std::wstring>{L"RecheckText"}, std::vector<std::wstring>(host.statistics.end() - 1, host.statistics.end()));
}

TEST_F(ScriptExternalTest, TheEnginesAnswersComeBackToThePage) {
    notify.answers[WM_PL_PHRASE_LANGUAGE_TYPE] = 5;
    notify.answers[WM_PL_PHRASE_SUGGESTION_CODE] = 77;
    notify.answers[WM_PL_IS_NEXT_DOC_TEXT] = 0;
    notify.answers[WM_PL_CHECK_NEXT_DOC_TEXT] = 3;
    notify.answers[WM_PL_RECHECK_TEXT] = 0;
    EXPECT_EQ(L"5", Page(L"external.PhraseLanguageType('pl1024')"));
    EXPECT_EQ(L"77", Page(L"external.PhraseSuggestionCode('pl1024', 'x')"));
    EXPECT_EQ(L"false", Page(L"external.IsNextDocTextExist()"));
    EXPECT_EQ(L"true", Page(L"external.CheckNextDocText()"));
    EXPECT_EQ(L"false", Page(L"external.Recheck()"));
    notify.answers[WM_PL_RECHECK_TEXT] = 1;
    EXPECT_EQ(L"true", Page(L"external.CheckText('x', 0)"));
}

TEST_F(ScriptExternalTest, WrongElementIdsAreRefusedAndSendNothing) {
    const struct {
        const wchar_t* call;
        const wchar_t* answer;
    } rows[] = {
        {L"external.NotifyWordData('pl7', 'x', 1)", L"error 80070057"},
        {L"external.NotifyDeletedWord('7')", L"error 80070057"},
        {L"external.PhraseLanguageType('wid3')", L"error 80070057"},
        {L"external.PhraseSuggestionCode('pl', 'x')", L"error 80070057"},
        {L"external.NotifyLink('wid1')", L"error 80070057"},
        {L"external.UpdatePhraseText('x')", L"error 80070057"},  // no phrase named yet
        {L"external.TextModified", L"error 80004001"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.answer, Page(row.call)) << std::string(row.call, row.call + wcslen(row.call));
    EXPECT_TRUE(notify.received.empty()) << Describe(notify.received);
    // A wrong id is reported in the script error box.
    ASSERT_FALSE(host.scriptErrors.empty());
    EXPECT_EQ(L"Jscript Exception", host.scriptErrors.back().caption);

    EXPECT_EQ(L"error 80070057", Page(L"external.NotifyLink('')"));
    ASSERT_EQ(1u, host.boxes.size());
    EXPECT_EQ(L"NotifyLink called with empty phrase Id", host.boxes[0].text);
    EXPECT_EQ(L"JScript error!", host.boxes[0].caption);
    EXPECT_TRUE(notify.received.empty());
}

TEST_F(ScriptExternalTest, SaveAndCloseAcceptAndANextDocumentStartsUnsaved) {
    Page(L"external.Save()");
    Page(L"external.Close()");
    ASSERT_TRUE(PumpUntil([&] { return notify.Named(WM_PL_EDITOR_CLOSED).size() == 1; }));
    EXPECT_EQ(1u, notify.Named(WM_PL_APPLY_CHANGES).size());
    EXPECT_EQ(1u, notify.Named(WM_PL_EDITOR_CLOSED)[0].wParam);  // accepted

    // The next text in the kept editor: Close alone rejects and sends no 1201.
    Bstr text(L"next");
    Editor().InitializeText(text.Get());
    Page(L"external.Close()");
    ASSERT_TRUE(PumpUntil([&] { return notify.Named(WM_PL_EDITOR_CLOSED).size() == 2; }));
    EXPECT_EQ(2u, notify.Named(WM_PL_EDITOR_CLOSED)[1].wParam);
    EXPECT_EQ(1u, notify.Named(WM_PL_APPLY_CHANGES).size());

    // Saved, then the engine moves on to the next document: its Close rejects again.
    Editor().InitializeText(text.Get());
    Page(L"external.Save()");
    notify.answers[WM_PL_CHECK_NEXT_DOC_TEXT] = 1;
    EXPECT_EQ(L"true", Page(L"external.CheckNextDocText()"));
    Page(L"external.Close()");
    ASSERT_TRUE(PumpUntil([&] { return notify.Named(WM_PL_EDITOR_CLOSED).size() == 3; }));
    EXPECT_EQ(2u, notify.Named(WM_PL_EDITOR_CLOSED)[2].wParam);

    // SaveAndClose saves and closes at once.
    Editor().InitializeText(text.Get());
    Page(L"external.SaveAndClose()");
    ASSERT_TRUE(PumpUntil([&] { return notify.Named(WM_PL_EDITOR_CLOSED).size() == 4; }));
    EXPECT_EQ(1u, notify.Named(WM_PL_EDITOR_CLOSED)[3].wParam);
    EXPECT_EQ(3u, notify.Named(WM_PL_APPLY_CHANGES).size());
}

TEST_F(ScriptExternalTest, SuggestionsAndInsertedWordsThroughThePage) {
    SafeArray grammar = SafeArray::FromStrings({});
    SafeArray spelling = SafeArray::FromStrings({L"The", L"Tea"});
    SafeArray enrichment = SafeArray::FromStrings({L"big", L"old"});
    Bstr original(L"Teh");
    ASSERT_EQ(S_OK, Editor().SetContextMenuData(original.Get(), grammar.Get(), spelling.Get(), nullptr, enrichment.Get()));
    EXPECT_EQ(L"Teh", Page(L"external.PhraseOriginalText"));
    EXPECT_EQ(L"The|Tea", Page(L"Options(external.PhraseSpellingOptions)"));
    EXPECT_EQ(L"", Page(L"Options(external.PhraseGrammerOptions)"));
    EXPECT_EQ(L"", Page(L"Options(external.PhraseThesaurusOptions)"));  // none stored: an empty list
    EXPECT_EQ(L"big|old", Page(L"Options(external.PhraseEnrichmentOptions)"));

    // A word inserted before the phrase is offered no more; deleting it offers it again.
    Page(L"external.NotifyLink('pl1024')");
    Page(L"external.AddEnrichmentWord('big')");
    EXPECT_EQ(L"old", Page(L"Options(external.PhraseEnrichmentOptions)"));
    Page(L"external.NotifyLink('pl1024enrich1')");
    Page(L"external.DeleteEnrichmentWord()");
    EXPECT_EQ(L"big|old", Page(L"Options(external.PhraseEnrichmentOptions)"));
}

TEST_F(ScriptExternalTest, PositionsAndTextsComeFromThePageModel) {
    Bstr teh(L"Teh"), cat(L"cat");
    Editor().AssignIdToWord(teh.Get(), 1, 0);
    Editor().AssignIdToWord(cat.Get(), 2, 4);
    EXPECT_EQ(L"4", Page(L"external.GetWordPos(2)"));
    EXPECT_EQ(L"-1", Page(L"external.GetWordPos(3)"));
    EXPECT_EQ(L"4", Page(L"external.GetPhrasePos(1025)"));
    EXPECT_EQ(L"cat.", Page(L"external.GetPhraseText(1025)"));
    // The word's text is the page's own answer.
    Browser().Document()->RunScript(L"function GetWordText(id) { return id == 'wid2' ? 'kat' : null; }");
    EXPECT_EQ(L"kat", Page(L"external.GetWordText(2)"));
    // A phrase named by the page, added to the dictionary: its text from the page model.
    Page(L"external.NotifyLink('pl1025')");
    notify.received.clear();
    Page(L"external.AddWordToDictionary()");
    ASSERT_EQ(1u, notify.Named(WM_PL_ADD_WORD_TO_DICTIONARY).size());
    EXPECT_EQ(L"cat.", notify.Named(WM_PL_ADD_WORD_TO_DICTIONARY)[0].text);
    // The first plain phrase change enables the page's undo button, once.
    ClearCalls();
    Page(L"external.NotifyPlainPhraseClicked('a', 'b')");
    Page(L"external.NotifyPlainPhraseClicked('b', 'c')");
    EXPECT_EQ(std::vector<std::wstring>{L"true"}, CallsTo(L"EnableUndoButton"));
    EXPECT_EQ(L"undefined", Page(L"external.NotifyOnLoadDone()"));
    EXPECT_TRUE(PumpUntil([&] { return !notify.Named(WM_PL_EDITOR_LOADED).empty(); }));
}

BYTE AlphaAndKey(HWND window, COLORREF* key) {
    BYTE alpha = 0;
    DWORD flags = 0;
    GetLayeredWindowAttributes(window, key, &alpha, &flags);
    return alpha;
}

TEST_F(ScriptExternalTest, RequestsAboutTheWindowAndItsSurroundings) {
    const HWND window = Editor().EditorWindow();
    COLORREF key = 0;
    Page(L"external.SetTransparentColor(0x00FF00)");
    AlphaAndKey(window, &key);
    EXPECT_EQ(RGB(0, 255, 0), key);
    Page(L"external.SetTransparentColor(0xFF0000)");
    EXPECT_EQ(255, AlphaAndKey(window, &key));
    EXPECT_EQ(RGB(255, 0, 0), key);  // red in the lowest byte

    Page(L"external.SetMinSize(900, 700)");
    ASSERT_TRUE(PumpUntil([&] {
        RECT rect = {};
        GetWindowRect(window, &rect);
        return rect.right - rect.left == 900 && rect.bottom - rect.top == 700;
    }));

    // The resident program is asked to open HTML windows.
    pltest::NotifyRecorder resident;
    host.resident = resident.Handle();
    Page(L"external.OpenUrlWindow('Title', 'http://x/y', 640, 480)");
    ASSERT_EQ(1u, resident.received.size());
    EXPECT_EQ(wire::manager::PLCD_OPEN_HTML_WINDOW, resident.received[0].wParam);
    ASSERT_EQ(54u, resident.received[0].bytes.size());
    const std::vector<unsigned char> tail(resident.received[0].bytes.end() - 20, resident.received[0].bytes.end());
    EXPECT_EQ((std::vector<unsigned char>{0x80, 2, 0, 0, 0xE0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          1, 0, 0, 0}),
              tail);
    Page(L"external.OpenHtmlWindow('', '<b>x</b>', 10, 20, 30, 40)");
    ASSERT_EQ(2u, resident.received.size());
    const std::vector<unsigned char>& html = resident.received[1].bytes;
    EXPECT_EQ((std::vector<unsigned char>{10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0}),
              std::vector<unsigned char>(html.end() - 20, html.end()));
    host.resident = nullptr;
    Page(L"external.OpenUrlWindow('Title', 'http://x/y', 640, 480)");
    EXPECT_EQ(2u, resident.received.size());

    // Only web pages open in the browser.
    Page(L"external.OpenDefaultBrowser('http://www.example.com/a')");
    Page(L"external.OpenDefaultBrowser('HTTPS://www.example.com/b')");
    Page(L"external.OpenDefaultBrowser('file:///C:/windows/notepad.exe')");
    Page(L"external.OpenDefaultBrowser('C:\\\\windows\\\\notepad.exe')");
    // An address that a command line would split: a quote or a blank ends it.
    Page(L"external.OpenDefaultBrowser('http://www.example.com/\" -x')");
    Page(L"external.OpenDefaultBrowser('http://www.example.com/a b')");
    EXPECT_EQ((std::vector<std::wstring>{L"http://www.example.com/a", L"HTTPS://www.example.com/b"}), host.browserUrls);

    // What every page may call.
    EXPECT_EQ(L"1.0.6033.0", Page(L"external.GetVersion"));
    {
        pltest::ProductDword shortcut(L"ShortCutID", 113);
        EXPECT_EQ(L"113", Page(L"external.GetShortcutKey()"));
    }
    pltest::ProductDword noKey(L"ShortCutID", 0);
    EXPECT_EQ(L"error 80004005", Page(L"external.GetShortcutKey()"));
}

TEST_F(ScriptExternalTest, OnceTheWindowIsGoneTheObjectReachesNothing) {
    ComPtr<IDispatch> external;
    external = ComPtr<IDispatch>(Editor().ScriptExternal());
    ASSERT_TRUE(external);
    Editor().DestroyEditorWindow();
    EXPECT_EQ(nullptr, Editor().ScriptExternal());
    // The page's calls, as it would still make them through the object it holds.
    for (const wchar_t* name : {L"Save", L"Close", L"Undo", L"Dictionary", L"NotifyOnLoadDone", L"Maximize"}) {
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        ASSERT_EQ(S_OK, external->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
        DISPPARAMS none = {};
        Variant result;
        EXPECT_EQ(S_OK, external->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, result.Out(), nullptr,
                                         nullptr))
            << std::string(name, name + wcslen(name));
    }
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(notify.received.empty()) << Describe(notify.received);
}

}  // namespace
}  // namespace pl
