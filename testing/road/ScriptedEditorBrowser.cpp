// The road test's browser for PLEnrichment.exe (see tray/EditorBrowser.h): the engine is served in this
// process, its editor window gets a fake browser (testing/fakebrowser) whose documents load as soon as
// they are asked for, its page model reads an in-memory text area that holds the word and phrase elements
// and the page writes as the real page's does (so the engine's word requests of a Word write-back find
// the words by their ids), and the page is a scripted writer
// with the real page's manners: it reports its load, and once the check's phrases are shown it opens the
// first suggestion as a click would (NotifyLinkContext, then the original text and the four option
// lists), accepts its first option (UpdatePhraseText) and saves and closes (SaveAndClose). With
// PL_SCRIPTED_WRITER=reject in the environment the writer closes without saving instead (Close).
//
// The writer writes a log record at each step ("[scripted writer] ..."), so that a test reads what it
// did, and when.
#include <windows.h>
#include <ole2.h>

#include <memory>
#include <string>

#include "PLEngine.h"
#include "common/framework/ClassFactory.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Guard.h"
#include "common/framework/Window.h"
#include "common/services/Log.h"
#include "common/win/WideText.h"
#include "engine/EngineEditor.h"
#include "engine/Enrichment.h"
#include "engine/editor/EditorPageAccess.h"
#include "engine/editor/MainHtmlWindow.h"
#include "engine/pagemodel/testdom/MemoryDom.h"
#include "engine/pagemodel/testdom/PageStandIn.h"
#include "engine/undo/testpage/StandInEditor.h"
#include "testing/fakebrowser/FakeBrowser.h"
#include "tray/EditorBrowser.h"

namespace pl {

namespace {

const wchar_t kDriverClass[] = L"PLScriptedWriterDriver";
const UINT_PTR kDriverTimer = 1;
// How often the driver looks at the browsers: documents to deliver and a writer's next step.
const UINT kDriverPaceMs = 20;

// The scripted writer: every function the editor calls, a plain text kept as the page keeps it, and the
// writer's one act.
const wchar_t kWriterScript[] =
    L"var plainText = '', phrases = [], acted = false, mode = '%MODE%';\n"
    L"function decode(h) { return String(h).replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&'); }\n"
    L"function toArray(a) { try { return a === null || a === undefined ? [] : new VBArray(a).toArray(); }"
    L" catch (e) { return []; } }\n"
    L"function OnInitText(t) { plainText = decode(t); phrases = []; acted = false;"
    L" external.AddLog(0, '[scripted writer] text of ' + plainText.length + ' units'); }\n"
    L"function OnInitTranslator(w, t) {}\n"
    L"function OnAssignIdToWord(w, id, s, r) {} function OnAssignIdToWordsDone() {}\n"
    L"function OnCheckTextDone(e, n) {}\n"
    L"function OnHighlightPhrase(t, id, c, s, r) { phrases[phrases.length] = {text: decode(t), id: id, colour: c,"
    L" start: s}; }\n"
    L"function OnHighlightPhrasesDone() {} function OnUndoRedoPhrase(id, u, c, s) {}\n"
    L"function ShowServerFeedbackNew(w, h, html) {} function Show_WaitingScreen() {} function Hide_WaitingScreen() {}\n"
    L"function Show_ConnectionErrorWarning() {}\n"
    L"function GetPlainText() { return plainText; } function ResetEditor() {}\n"
    L"function RecheckContent() {} function closePlWindow() {}\n"
    L"function OnExternalKeyDown(k, c) { return true; } function OnExternalKeyUp(k, c) {}\n"
    L"function EnableUndoButton(b) {} function EnableRedoButton(b) {}\n"
    L"function SetWordText(id, t) {} function SetInterWordsText(a, b, t) {}\n"
    L"function PlScriptedWriterAct() {\n"
    L"  if (acted) return; acted = true;\n"
    L"  if (mode == 'reject') { external.AddLog(0, '[scripted writer] closes without saving'); external.Close(); return; }\n"
    L"  var i, p = null;\n"
    L"  for (i = 0; i < phrases.length; i++) if (phrases[i].colour > 0) { p = phrases[i]; break; }\n"
    L"  if (p) {\n"
    L"    external.NotifyLinkContext(p.id);\n"
    L"    var original = external.PhraseOriginalText;\n"
    L"    var grammar = toArray(external.PhraseGrammerOptions), spelling = toArray(external.PhraseSpellingOptions);\n"
    L"    toArray(external.PhraseThesaurusOptions); toArray(external.PhraseEnrichmentOptions);\n"
    L"    var options = grammar.length ? grammar : spelling;\n"
    L"    if (options.length) {\n"
    L"      external.UpdatePhraseText(options[0]);\n"
    L"      plainText = plainText.substr(0, p.start) + options[0] + plainText.substr(p.start + p.text.length);\n"
    L"      external.AddLog(0, '[scripted writer] accepted \\'' + options[0] + '\\' for \\'' + p.text + '\\'');\n"
    L"    }\n"
    L"  }\n"
    L"  external.AddLog(0, '[scripted writer] saves and closes');\n"
    L"  external.SaveAndClose();\n"
    L"}\n";

std::wstring WriterMode() {
    wchar_t mode[32] = {};
    GetEnvironmentVariableW(L"PL_SCRIPTED_WRITER", mode, 32);
    return lstrcmpiW(mode, L"reject") == 0 ? L"reject" : L"accept";
}

// The recorded text argument of a page function without its double quotes.
std::u16string Unquoted(const std::wstring& argument) {
    std::wstring text = argument;
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') text = text.substr(1, text.size() - 2);
    return std::u16string(text.begin(), text.end());
}

// The html entities of the text that OnInitText receives, undone as the page's script undoes them.
std::u16string DecodeHtml(const std::u16string& html) {
    std::u16string text;
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] == u'&') {
            if (html.compare(i, 4, u"&lt;") == 0) { text += u'<'; i += 3; continue; }
            if (html.compare(i, 4, u"&gt;") == 0) { text += u'>'; i += 3; continue; }
            if (html.compare(i, 5, u"&amp;") == 0) { text += u'&'; i += 4; continue; }
        }
        text += html[i];
    }
    return text;
}

// The page model over the text area in memory, as the real page keeps it: built again whenever the page
// was given a new text (an editor that is kept between checks shows one text after another in one
// document), each word and phrase the editor marks wrapped in an element of its id (the page wraps the
// text range it is handed), and the page writes of the undo model (SetWordText, SetInterWordsText,
// SetPhraseMarginText) done to the tree. The page's script runs in the fake browser, so the tree follows
// the browser's record of the calls into it: each call is replayed before the editor next looks.
class ScriptedPageAccess : public EditorPageAccess {
public:
    explicit ScriptedPageAccess(pltest::FakeBrowser* browser) : browser_(browser) {}
    PageDocument& Document() override { return Current().Document(); }
    PageNodePtr TextArea() override { return Current().Area(); }
    PageNodePtr NodeOfElement(IDispatch*) override { return nullptr; }
    // The range of the mark whose page call comes next; wrapped once that call is in the record.
    void MakeTextRange(const PageTextRange& range, VARIANT*) override {
        Current();
        pendingMarks_.push_back(range);
    }

private:
    StandInPage& Current() {
        const std::vector<pltest::ScriptCall> none;
        const std::vector<pltest::ScriptCall>& calls = browser_ ? browser_->Record().scriptCalls : none;
        if (!page_) page_.reset(new StandInPage(u""));
        for (; replayed_ < calls.size(); ++replayed_) Replay(calls[replayed_]);
        return *page_;
    }

    void Replay(const pltest::ScriptCall& call) {
        const std::vector<std::wstring>& a = call.arguments;
        if (call.name == L"OnInitText" && !a.empty()) {
            page_.reset(new StandInPage(TextAreaHtml(DecodeHtml(Unquoted(a[0])))));
            pendingMarks_.clear();
        } else if ((call.name == L"OnAssignIdToWord" || call.name == L"OnHighlightPhrase") && a.size() >= 2) {
            if (pendingMarks_.empty()) return;
            const PageTextRange range = pendingMarks_.front();
            pendingMarks_.erase(pendingMarks_.begin());
            // A phrase marked again (a changed phrase) keeps its one element.
            if (page_->InArea(Unquoted(a[1]))) return;
            WrapInSpan(range.start, range.end, Unquoted(a[1]));
        } else if (call.name == L"SetWordText" && a.size() >= 2) {
            page_->SetWordText(Unquoted(a[0]), Unquoted(a[1]));
        } else if (call.name == L"SetInterWordsText" && a.size() >= 3) {
            page_->SetInterWordsText(Unquoted(a[0]), Unquoted(a[1]), Unquoted(a[2]));
        } else if (call.name == L"SetPhraseMarginText" && a.size() >= 3) {
            page_->SetPhraseMarginText(Unquoted(a[0]), a[1] != L"0" && a[1] != L"false", Unquoted(a[2]));
        }
    }

    pltest::FakeBrowser* browser_;
    std::unique_ptr<StandInPage> page_;
    size_t replayed_ = 0;
    std::vector<PageTextRange> pendingMarks_;
};

// What runs the writer: delivers each document the editor navigates to, reports the page's load once,
// and lets the writer act once the phrases of a check are in.
class WriterDriver : public WindowBase {
public:
    explicit WriterDriver(pltest::FakeBrowserInstaller& browsers) : browsers_(browsers) {
        RegisterWindowClass(kDriverClass);
        Create(kDriverClass, L"", 0);
        SetTimer(Handle(), kDriverTimer, kDriverPaceMs, nullptr);
    }
    ~WriterDriver() override {
        if (Handle()) KillTimer(Handle(), kDriverTimer);
        Destroy();
    }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message != WM_TIMER || wParam != kDriverTimer) {
            return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        }
        GuardCall(L"WriterDriver::OnTimer", 0, [this] {
            Step();
            return 0;
        });
        result = 0;
        return true;
    }

private:
    size_t Count(pltest::FakeBrowser& browser, const wchar_t* name) {
        size_t count = 0;
        for (const pltest::ScriptCall& call : browser.Record().scriptCalls) count += call.name == name ? 1 : 0;
        return count;
    }

    void Step() {
        if (!browsers_.HasLive()) return;
        pltest::FakeBrowser& browser = browsers_.Last();
        if (browser.Closed()) return;
        browser.Record().answerEveryFunction = true;
        bool completed = false;
        while (browser.Complete()) completed = true;
        pltest::FakeDocument* document = browser.Document();
        if (!document) return;
        if (completed || document != reportedDocument_) {
            reportedDocument_ = document;
            LogMessage(LogDebug, LogScript, L"[scripted writer] the page has loaded");
            document->RunScript(L"external.NotifyOnLoadDone();");
        }
        const size_t done = Count(browser, L"OnHighlightPhrasesDone");
        if (done > actedAt_) {
            actedAt_ = done;
            document->RunScript(L"PlScriptedWriterAct();");
        }
    }

    pltest::FakeBrowserInstaller& browsers_;
    pltest::FakeDocument* reportedDocument_ = nullptr;
    size_t actedAt_ = 0;
};

struct ScriptedBrowser {
    bool oleInitialised = false;
    std::wstring pageFolder;
    pltest::FakeBrowserInstaller browsers;
    std::unique_ptr<WriterDriver> driver;
    DWORD classCookie = 0;
    EditorPageAccessFactory previousAccess;
};
ScriptedBrowser* g_scripted = nullptr;

HRESULT CreateEditorOnWriterPage(EngineEditor** editor) {
    const HRESULT hr = CreateMainHtmlWindowEditor(editor);
    if (SUCCEEDED(hr) && g_scripted) static_cast<MainHtmlWindow*>(*editor)->SetPageFolder(g_scripted->pageFolder);
    return hr;
}

HRESULT CreateEngine(REFIID iid, void** out) { return CreateComInstance<CEnrichment>(iid, out); }

bool WriteWriterPage(const std::wstring& folder) {
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"gui").c_str(), nullptr);
    std::wstring script = kWriterScript;
    const size_t mode = script.find(L"%MODE%");
    script.replace(mode, 6, WriterMode());
    const std::wstring page =
        L"<html><head><title>scripted writer</title></head><body><script>" + script + L"</script></body></html>";
    const std::string bytes(page.begin(), page.end());  // ASCII
    const HANDLE file = CreateFileW((folder + L"gui\\index.html").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

}  // namespace

void PrepareEditorBrowser() {
    g_scripted = new ScriptedBrowser;
    g_scripted->oleInitialised = SUCCEEDED(OleInitialize(nullptr));
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    g_scripted->pageFolder = std::wstring(temp) + L"pl_scripted_writer_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    if (!WriteWriterPage(g_scripted->pageFolder)) {
        LogMessage(LogError, LogScript, L"[scripted writer] the page could not be written to '%s'",
                   g_scripted->pageFolder.c_str());
    }
    SetEditorCreator(&CreateEditorOnWriterPage);
    pltest::FakeBrowserInstaller* browsers = &g_scripted->browsers;
    g_scripted->previousAccess = SetEditorPageAccessFactory([browsers](IDispatch*) {
        return std::unique_ptr<EditorPageAccess>(
            new ScriptedPageAccess(browsers->HasLive() ? &browsers->Last() : nullptr));
    });
    g_scripted->driver.reset(new WriterDriver(g_scripted->browsers));
    // The engine of this process answers the program's CoCreateInstance of the Enrichment class.
    ComPtr<IClassFactory> factory;
    if (SUCCEEDED(CreateComInstance<ClassFactory>(IID_IClassFactory, factory.OutVoid(), &CreateEngine))) {
        CoRegisterClassObject(CLSID_Enrichment, factory.Get(), CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              REGCLS_MULTIPLEUSE, &g_scripted->classCookie);
    }
    LogMessage(LogDebug, LogScript, L"[scripted writer] ready (%s), the engine's class %s", WriterMode().c_str(),
               g_scripted->classCookie ? L"served here" : L"NOT served here");
}

void EndEditorBrowser() {
    if (!g_scripted) return;
    if (g_scripted->classCookie) CoRevokeClassObject(g_scripted->classCookie);
    g_scripted->driver.reset();
    SetEditorPageAccessFactory(g_scripted->previousAccess);
    SetEditorCreator(nullptr);
    DeleteFileW((g_scripted->pageFolder + L"gui\\index.html").c_str());
    RemoveDirectoryW((g_scripted->pageFolder + L"gui").c_str());
    RemoveDirectoryW(g_scripted->pageFolder.c_str());
    const bool ole = g_scripted->oleInitialised;
    delete g_scripted;
    g_scripted = nullptr;
    if (ole) OleUninitialize();
}

}  // namespace pl
