// The calls the editor window makes into its page during one real check, written down as a transcript
// and held against the golden one that the page's own tests replay into the real page in Chromium
// (html/english/tests/editor-transcript.test.js). The engine object runs the check: its request goes to
// a transport of this test that answers with a fixed server answer, the editor is the real editor
// window on a fake browser that writes down every call it is asked for, and the writer saves and
// closes. A call that is renamed, dropped, added or reordered on this side changes the transcript and
// fails here; the page's side of the same contract fails in Chromium.
//
// The transcript of every run is written beside the test program (editor-transcript.json). When the
// change is meant, that file is copied over the golden one by hand, and the page tests then tell
// whether the page still answers it.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/framework/ComHolders.h"
#include "common/framework/Registrar.h"
#include "common/framework/Window.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "engine/EngineMessages.h"
#include "engine/Enrichment.h"
#include "engine/ServerHttpClient.h"
#include "engine/core/answers/ServerAnswerWriter.h"
#include "engine/editor/MainHtmlWindow.h"
#include "engine/editor/tests/EditorTestSupport.h"
#include "testing/support/Narrow.h"

namespace pl {
namespace {

using pltest::EditorFixture;
using pltest::PumpUntil;

// The writer's text: a spelling and a grammar suggestion, a line break, and characters that the page
// must receive encoded.
const wchar_t kText[] = L"Teh cat ate a apple.\r\nIt was <good> & fun.";
// The text area the page builds from it, for the editor's page model.
const char16_t kTextAreaHtml[] = u"Teh cat ate a apple.<br cr=\"rn\">It was &lt;good&gt; &amp; fun.";
const char16_t kFeedbackHtml[] = u"<p>Thanks for writing with Penlark</p>";

std::string GoldenPath() {
    std::string path = PL_EDITOR_TRANSCRIPT;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // the Linux file system as Wine shows it
    return path;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::wstring ActualPath() { return GetModuleFolder(nullptr) + L"editor-transcript.json"; }

using pltest::Narrow;

// A path as the developer's shell names it: Wine's drive Z: is the Linux file system.
std::string HostPath(std::string path) {
    for (char& c : path) c = c == '\\' ? '/' : c;
    if (path.size() > 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') path.erase(0, 2);
    return path;
}

// The server's answer to the check: "The" for "Teh", "an" for "a", and a word of feedback.
std::wstring CheckAnswer() {
    const std::u16string answer = WriteQuerySentenceAnswer({
        MakeSuggestionEntry(kEntrySpelling, 0, u"The"),
        MakeSuggestionEntry(kEntryGrammar, 3, u"an"),
        MakeFeedbackEntry(300, 120, 0, kFeedbackHtml),
    });
    return std::wstring(answer.begin(), answer.end());
}

// The engine's HTTP transport for this test: every asynchronous request is answered, on this thread's
// next messages, with the check answer; synchronous ones (reports) with the status 'e'.
class AnsweringClient : public ServerHttpClient, private WindowBase {
public:
    static int requests;
    static int sideRequests;

    AnsweringClient() {
        RegisterWindowClass(L"PLEditorTranscriptTransport");
        Create(L"PLEditorTranscriptTransport", L"", 0);
    }
    ~AnsweringClient() override { Destroy(); }

    void SetRequestName(const std::wstring&) override {}
    void SetTimeout(int) override {}
    void SetHeaderText(const std::wstring&) override {}
    void SetHeader(const std::wstring&, const std::wstring&) override {}
    bool PostAsync(const std::wstring&, const std::string&, void* context, DoneCallback done) override {
        ++requests;
        context_ = context;
        done_ = done;
        response_ = CheckAnswer();
        PostMessageW(Handle(), kDoneMessage, ++generation_, 0);
        return true;
    }
    bool GetAsync(const std::wstring&, void*, DoneCallback) override {
        ++sideRequests;
        return true;  // never answered: nobody waits for a side request's answer
    }
    bool Post(const std::wstring&, const std::string&) override {
        ++requests;
        response_ = L"e\n";
        return true;
    }
    void Abort() override {
        done_ = nullptr;
        ++generation_;
    }
    int Result() const override { return kServerTransferOk; }
    std::wstring ResponseText() const override { return response_; }

    static std::unique_ptr<ServerHttpClient> Make() { return std::unique_ptr<ServerHttpClient>(new AnsweringClient()); }

private:
    static const UINT kDoneMessage = WM_APP + 21;

    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message != kDoneMessage) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        result = 0;
        if (wParam == generation_ && done_) {
            const DoneCallback done = done_;
            done_ = nullptr;
            done(context_, kServerTransferOk);
        }
        return true;
    }

    void* context_ = nullptr;
    DoneCallback done_ = nullptr;
    WPARAM generation_ = 0;
    std::wstring response_;
};

int AnsweringClient::requests = 0;
int AnsweringClient::sideRequests = 0;

// The engine makes its editors here: the real editor window, on the test's page folder.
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

void StoreUserAndProfile() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kProfilesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        const DWORD general = 998;
        RegSetValueExW(key, L"General", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&general), sizeof(general));
        RegCloseKey(key);
    }
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        const wchar_t user[] = L"U-7";
        RegSetValueExW(key, kUserIdValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(user), sizeof(user));
        RegCloseKey(key);
    }
}

std::wstring SettingsPath() { return GetModuleFolder(nullptr) + L"settings.ini"; }

class EditorTranscriptTest : public ::testing::Test, public EditorFixture {
protected:
    void SetUp() override {
        // The page defines only what answers; every other call is written down and answers nothing.
        SetPageScript(L"var plainText = ''; function GetPlainText() { return plainText; }");
        SetTextAreaHtml(kTextAreaHtml);
        SetEmptyTextRanges(true);
        WritePage();
        g_pageFolder = PageFolder();
        g_editor = nullptr;
        StoreUserAndProfile();
        DeleteFileW(SettingsPath().c_str());
        WritePrivateProfileStringW(L"main", L"Server", L"http://127.0.0.1", SettingsPath().c_str());
        WritePrivateProfileStringW(L"main", L"Port", L"8080", SettingsPath().c_str());
        AnsweringClient::requests = 0;
        SetServerHttpClientMaker(&AnsweringClient::Make);
        SetEditorCreator(&CreateEditorOnTestPage);
        ASSERT_HRESULT_SUCCEEDED(CreateComInstance<CEnrichment>(IID_IEnrichment, engine_.OutVoid()));
        parent_ = CreateWindowExW(0, L"STATIC", L"writer's window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    }
    void TearDown() override {
        if (engine_) engine_->Reset();
        engine_.Reset();
        pltest::PumpPending();
        SetEditorCreator(nullptr);
        SetServerHttpClientMaker(nullptr);
        DestroyWindow(parent_);
        DeleteFileW(SettingsPath().c_str());
        DeleteRegistryTree(HKEY_CURRENT_USER, kProfilesKey);
        DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, kUserIdValue);
    }

    bool Called(const std::wstring& name) { return CountCalls(name) > 0; }

    // The calls, one a line, as the golden file has them.
    std::string Transcript() {
        std::wstring text = L"{\n  \"about\": \"The page functions the editor window called, in order, during one check: the "
                            L"text, its words, the answer with two suggestions and server feedback, then the writer's "
                            L"Save and Close. Written by engine/editor/tests/EditorTranscriptTest.cpp, replayed into "
                            L"the page by html/english/tests/editor-transcript.test.js. Text ranges are null here (the "
                            L"page reads none).\",\n";
        text += L"  \"text\": " + pltest::JsonString(kText) + L",\n  \"calls\": [\n";
        const std::vector<pltest::ScriptCall>& calls = Browser().Record().scriptCalls;
        for (size_t i = 0; i < calls.size(); ++i) {
            text += L"    {\"fn\": " + pltest::JsonString(calls[i].name) + L", \"args\": [";
            for (size_t a = 0; a < calls[i].json.size(); ++a) text += (a ? L", " : L"") + calls[i].json[a];
            text += L"]";
            if (!calls[i].answer.empty()) text += L", \"answer\": " + calls[i].answer;
            text += i + 1 < calls.size() ? L"},\n" : L"}\n";
        }
        text += L"  ]\n}\n";
        return Narrow(text);
    }

    ComPtr<IEnrichment> engine_;
    HWND parent_ = nullptr;
};

TEST_F(EditorTranscriptTest, ACheckThatIsSavedAndClosedCallsThePageAsTheGoldenTranscriptSays) {
    Bstr text(kText);
    ASSERT_EQ(S_OK, engine_->CheckText(static_cast<INT64>(reinterpret_cast<INT_PTR>(parent_)), 0, text.Get(), 1));
    ASSERT_NE(nullptr, g_editor) << "the engine made no editor";
    Browser().Record().answerEveryFunction = true;

    ASSERT_TRUE(Browser().Complete());  // the blank document, into which the page is written
    ASSERT_TRUE(Browser().Complete());  // the page
    // The page shows the writer's text (a JSON string is a script string too).
    Browser().Document()->RunScript(L"plainText = " + pltest::JsonString(kText) + L";");
    g_editor->OnLoadDone();  // what the page's NotifyOnLoadDone does through its window.external
    ASSERT_TRUE(PumpUntil([&] { return Called(L"OnHighlightPhrasesDone") && Called(L"ShowServerFeedbackNew"); }));

    g_editor->SaveAndCloseFromPage();  // the writer's Save & Close
    ASSERT_TRUE(PumpUntil([&] { return Called(L"ResetEditor"); }));
    pltest::PumpPending();
    EXPECT_EQ(1, AnsweringClient::requests);
    EXPECT_TRUE(host.scriptErrors.empty()) << "the page model lost its place in the text area";

    const std::string actual = Transcript();
    {
        std::ofstream out(ActualPath().c_str(), std::ios::binary);
        out << actual;
    }
    std::ifstream in(GoldenPath(), std::ios::binary);
    ASSERT_TRUE(in) << "no golden transcript at " << HostPath(GoldenPath()) << "; this run's is "
                    << HostPath(Narrow(ActualPath()));
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string golden = bytes.str();
    for (size_t at = golden.find("\r\n"); at != std::string::npos; at = golden.find("\r\n", at)) golden.erase(at, 1);
    if (golden == actual) return;
    const std::vector<std::string> want = Lines(golden), got = Lines(actual);
    size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
    ADD_FAILURE() << "The editor's calls into its page changed, from line " << line + 1 << ":\n  golden: "
                  << (line < want.size() ? want[line] : "(ends)") << "\n  now:    "
                  << (line < got.size() ? got[line] : "(ends)") << "\nIf that is meant, copy " << HostPath(Narrow(ActualPath()))
                  << " over " << HostPath(GoldenPath())
                  << " and run the page tests (html/english/tests/run-tests.sh editor-transcript.test.js).";
}

}  // namespace
}  // namespace pl
