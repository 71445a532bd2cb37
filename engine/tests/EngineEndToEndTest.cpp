// The whole check road under Wine: the engine object with the system's HTTP client talks to the
// stand-in language server on 127.0.0.1, configured through "settings.ini" beside the module; the
// answer reaches the recording editor and the events listener.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/framework/ComHolders.h"
#include "common/framework/Registrar.h"
#include "common/services/Paths.h"
#include "engine/SideRequestSender.h"
#include "engine/EngineMessages.h"
#include "engine/core/answers/ServerAnswerWriter.h"
#include "engine/tests/EngineTestSupport.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/languageserver/win/LanguageServerOnHttp.h"

namespace {

using pl::GetModuleFolder;

using namespace enginetest;
using pltest::LanguageReply;
using pltest::StandInAnswer;

DWORD WINAPI WatchForInitializingDialog(void* seen) {
    *static_cast<bool*>(seen) = pltest::FindDialogByCaption(L"Initializing Penlark", 5000) != nullptr;
    return 0;
}

INT64 H(HWND window) { return static_cast<INT64>(reinterpret_cast<LONG_PTR>(window)); }

class EngineEndToEndTest : public EngineFixture {
protected:
    EngineEndToEndTest() : EngineFixture(L"U-42") {}
    void SetUp() override {
        EngineFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server_.Start());
        StoreProfiles({{L"General", 998}});
        Configure(3000);
        parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        DestroyWindow(parent_);
        server_.Stop();
    }

    // As a user would: the server's address in "settings.ini" beside the module, and the stand-in as the
    // web server too (the report's address, and with it the add-word request's).
    void Configure(int connectTimeout) {
        WriteSettings(L"http://127.0.0.1", server_.Port(), connectTimeout);
        const std::wstring report = L"http://127.0.0.1:" + std::to_wstring(server_.Port()) +
                                    L"/client_v2/client/acceptedcorrections.php";
        WritePrivateProfileStringW(L"main", L"UserSelectionsReportUrl", report.c_str(),
                                   (GetModuleFolder(nullptr) + L"settings.ini").c_str());
    }

    void MakeEngine() {
        engine_ = CreateEngine(&object_);
        ASSERT_TRUE(engine_);
        engine_->SetEngineEventsListener(static_cast<INT64>(
            reinterpret_cast<UINT_PTR>(static_cast<pl::IPLEngineEventsListener*>(&listener_))));
    }

    HRESULT Check(const wchar_t* text) {
        pl::Bstr value(text);
        return engine_->CheckText(H(parent_), 0, value.Get(), 1);
    }

    FakeEditor* Editor() { return FakeEditor::Made().empty() ? nullptr : FakeEditor::Made().back().Get(); }

    // Loads the page and waits for the check to end in the editor.
    bool LoadAndWaitForResult(FakeEditor* editor) {
        editor->ReportPageLoaded();
        return PumpUntil([&] { return !editor->CallsNamed("CheckTextDone").empty(); }, 15000);
    }

    pltest::LanguageServerOnHttp server_;
    RecordingListener listener_;
    HWND parent_ = nullptr;
};

TEST_F(EngineEndToEndTest, TextToTheServerAndHighlightedPhrasesBack) {
    MakeEngine();
    ASSERT_EQ(S_OK, Check(L"Teh cat ate a apple"));
    FakeEditor* editor = Editor();
    ASSERT_NE(nullptr, editor);
    ASSERT_TRUE(LoadAndWaitForResult(editor));

    // The request as the server read it.
    const std::vector<pl::ServerRequest> requests = server_.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_TRUE(requests[0].wellFormed);
    EXPECT_EQ(u'v', requests[0].letter);
    EXPECT_EQ(u"U-42", requests[0].userId);
    EXPECT_EQ(998, requests[0].profileNumber);
    EXPECT_EQ(u"Teh cat ate a apple", requests[0].text);
    const std::vector<pltest::HttpRecordedRequest> http = server_.HttpRequests();
    ASSERT_EQ(1u, http.size());
    EXPECT_EQ("POST", http[0].method);
    EXPECT_EQ("text/*", http[0].Header("Accept"));

    // Word ids, then the phrases: a spelling suggestion for "Teh", a grammar one for "a".
    for (const char* call : {"AssignIdToWord(Teh,1,0)", "AssignIdToWord(cat,2,4)", "AssignIdToWord(ate,3,8)",
                             "AssignIdToWord(a,4,12)", "AssignIdToWord(apple,5,14)", "HideWaitingAnimation(1,t)",
                             "HighlightPhrase(Teh,1024,1,0)", "HighlightPhrase(a,1027,2,12)", "HighlightPhrasesDone"}) {
        EXPECT_TRUE(editor->Called(call)) << call;
        if (std::string(call).find("Waiting") != std::string::npos) continue;  // the editor's alone
        EXPECT_NE(listener_.calls.end(), std::find(listener_.calls.begin(), listener_.calls.end(), call)) << call;
    }
    EXPECT_EQ(1, host_.CountResident(pl::WM_PL_REQUEST_STARTED));
    PumpUntil([&] { return host_.CountResident(pl::WM_PL_REQUEST_FINISHED) == 1; });
    EXPECT_EQ(1, host_.CountResident(pl::WM_PL_REQUEST_FINISHED));

    // The phrase's menu and the word lookups after the page reported its words.
    pl::Bstr word;
    pl::SafeArray grammar, spelling, thesaurus, enrichment;
    ASSERT_EQ(S_OK, engine_->GetContextMenuData(1024, word.Out(), grammar.Out(), spelling.Out(), thesaurus.Out(),
                                                enrichment.Out()));
    std::vector<std::wstring> options;
    ASSERT_EQ(S_OK, spelling.ToStrings(options));
    EXPECT_EQ(std::vector<std::wstring>({L"the"}), options);
    pl::Bstr atStart;
    UINT phrase = 0;
    ASSERT_EQ(S_OK, engine_->GetWordInfoByStartPos(12, atStart.Out(), &phrase));
    EXPECT_EQ(L"a", atStart.ToString());
    EXPECT_EQ(1027u, phrase);
}

TEST_F(EngineEndToEndTest, SpecialTextsNeverReachTheServer) {
    MakeEngine();
    ASSERT_EQ(S_OK, Check(L"!@#INIT_HIDDEN!@#"));
    ASSERT_NE(nullptr, Editor());
    EXPECT_TRUE(Editor()->Called("CreateHidden"));
    Editor()->ReportPageLoaded();
    ASSERT_EQ(S_OK, Check(L"!@#SHOW_SAMPLE_TEXT!@#"));
    EXPECT_TRUE(Editor()->Called("InitializeText(!@#SHOW_SAMPLE_TEXT!@#)"));
    ASSERT_EQ(S_OK, Check(L"helo"));
    ASSERT_TRUE(PumpUntil([&] { return Editor()->Called("HighlightPhrase(helo,1024,1,0)"); }, 15000));
    EXPECT_EQ(1u, server_.Requests().size());
}

// Both transports of the HTTP client: the kit (the default) and WinINet ("UseChilkat" 0). The kit makes
// up to four attempts at a POST, so every reply here stands for all the attempts of one check.
TEST_F(EngineEndToEndTest, ServerAndTransferFailuresEndTheCheckWithTheirLetter) {
    Configure(1000);
    struct Case {
        const char* name;
        LanguageReply reply;
        const char* kit[2];
        const char* winInet[2];
    };
    const std::vector<Case> cases = {
        {"server has no connection", LanguageReply::WithStatus(u'd'), {"HideWaitingAnimation(0,d)", "CheckTextDone(1,0)"},
         {"HideWaitingAnimation(0,d)", "CheckTextDone(1,0)"}},
        {"server failure", LanguageReply::WithStatus(u'v'), {"HideWaitingAnimation(0,v)", "CheckTextDone(3,0)"},
         {"HideWaitingAnimation(0,v)", "CheckTextDone(3,0)"}},
        {"success without entries", LanguageReply::WithStatus(u'e'), {"HideWaitingAnimation(1,e)", "CheckTextDone(0,2)"},
         {"HideWaitingAnimation(1,e)", "CheckTextDone(0,2)"}},
        // Both transports fail a status other than 200: the transfer failed.
        {"HTTP 500", LanguageReply::WithHttpStatus(500), {"HideWaitingAnimation(0,n)", "CheckTextDone(1,0)"},
         {"HideWaitingAnimation(0,n)", "CheckTextDone(1,0)"}},
        {"empty body", LanguageReply::WithRaw(u""), {"HideWaitingAnimation(0,f)", "CheckTextDone(3,0)"},
         {"HideWaitingAnimation(0,f)", "CheckTextDone(3,0)"}},
        {"dropped connection", LanguageReply::Dropped(StandInAnswer::Drop::BeforeAnswer),
         {"HideWaitingAnimation(0,n)", "CheckTextDone(1,0)"}, {"HideWaitingAnimation(0,n)", "CheckTextDone(1,0)"}},
        {"answer after the time-out", LanguageReply::WithStatus(u't').After(3000),
         {"HideWaitingAnimation(0,n)", "CheckTextDone(1,0)"}, {"HideWaitingAnimation(0,n)", "CheckTextDone(1,0)"}},
    };
    for (const bool winInet : {false, true}) {
        SCOPED_TRACE(winInet ? "WinINet" : "kit");
        HKEY debug = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\PenlarkDebug", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &debug, nullptr);
        const DWORD useKit = winInet ? 0 : 1;
        RegSetValueExW(debug, L"UseChilkat", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&useKit), sizeof useKit);
        RegCloseKey(debug);
        if (engine_) engine_->Reset();
        FakeEditor::Made().clear();
        MakeEngine();
        ASSERT_EQ(S_OK, Check(L"!@#INIT_HIDDEN!@#"));
        FakeEditor* editor = Editor();
        editor->ReportPageLoaded();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            editor->calls.clear();
            server_.ClearScripts();
            server_.SetStandingReply(u'v', c.reply);
            ASSERT_EQ(S_OK, Check(L"one two"));
            ASSERT_TRUE(PumpUntil([&] { return !editor->CallsNamed("CheckTextDone").empty(); }, 20000));
            const char* const* expected = winInet ? c.winInet : c.kit;
            EXPECT_TRUE(editor->Called(expected[0])) << testing::PrintToString(editor->calls);
            EXPECT_TRUE(editor->Called(expected[1])) << testing::PrintToString(editor->calls);
            ASSERT_TRUE(PumpUntil([&] { return !object_->IsBusy(); }, 5000));
            PumpUntil([&] {
                return host_.CountResident(pl::WM_PL_REQUEST_STARTED) == host_.CountResident(pl::WM_PL_REQUEST_FINISHED);
            });
            EXPECT_EQ(host_.CountResident(pl::WM_PL_REQUEST_STARTED), host_.CountResident(pl::WM_PL_REQUEST_FINISHED));
        }
    }
    pl::DeleteRegistryTree(HKEY_CURRENT_USER, L"SOFTWARE\\PenlarkDebug");
}

TEST_F(EngineEndToEndTest, ProfilesComeFromTheServerBehindTheDialogBeforeTheFirstCheck) {
    ResetProductKey();
    SetUserId(L"U-42");
    server_.QueueReply(u'l', LanguageReply::WithProfiles(u'l', {{5, u"Comprehensive"}, {9, u"Creative-writing"}}).After(500));
    MakeEngine();
    bool dialogSeen = false;
    HANDLE watcher = CreateThread(nullptr, 0, &WatchForInitializingDialog, &dialogSeen, 0, nullptr);
    ASSERT_EQ(S_OK, Check(L"helo"));
    PumpUntil([&] { return WaitForSingleObject(watcher, 0) == WAIT_OBJECT_0; }, 10000);
    CloseHandle(watcher);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(nullptr, FindWindowW(nullptr, L"Initializing Penlark"));
    std::vector<std::pair<std::wstring, DWORD>> stored = ReadProfiles();
    EXPECT_EQ((std::vector<std::pair<std::wstring, DWORD>>{{L"Creative writing", 9}, {L"General", 5}}), stored);
    ASSERT_TRUE(server_.WaitForRequests(2, 10000));
    const std::vector<pl::ServerRequest> requests = server_.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ(u'l', requests[0].letter);
    EXPECT_EQ(u'v', requests[1].letter);
    EXPECT_EQ(5, requests[1].profileNumber);
}

TEST_F(EngineEndToEndTest, AnalyzeGoesToTheServerWhileACheckWaitsForItsAnswer) {
    MakeEngine();
    server_.QueueReply(u'v', LanguageReply::WithStatus(u't').After(1500));
    ASSERT_EQ(S_OK, Check(L"one two"));
    ASSERT_TRUE(server_.WaitForRequests(1, 5000));
    pl::Bstr text(L"[*one*won*] two"), answer;
    ASSERT_EQ(S_OK, engine_->AnalyzeSentence(text.Get(), answer.Out()));
    EXPECT_EQ(L"one two \r", answer.ToString());
    // The check still ends with its own answer.
    FakeEditor* editor = Editor();
    ASSERT_TRUE(LoadAndWaitForResult(editor));
    EXPECT_TRUE(editor->Called("HideWaitingAnimation(1,t)"));
}

// The add-word request and the accepted-corrections report reach the stand-in's web server pages with
// their exact addresses, on both transports; the add-word does not end a check that waits for its answer.
TEST_F(EngineEndToEndTest, SideRequestsReachTheStandInByteForByte) {
    for (const bool winInet : {false, true}) {
        SCOPED_TRACE(winInet ? "WinINet" : "kit");
        HKEY debug = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\PenlarkDebug", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &debug, nullptr);
        const DWORD useKit = winInet ? 0 : 1;
        RegSetValueExW(debug, L"UseChilkat", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&useKit), sizeof useKit);
        RegCloseKey(debug);
        if (engine_) engine_->Reset();
        pl::ReleaseCorrectionsReportClient();  // made anew on the transport of this round
        FakeEditor::Made().clear();
        MakeEngine();
        const size_t before = server_.SideRequests().size();

        // The built-in answer, held back for a second.
        std::vector<pl::SentenceResultEntry> entries = pltest::StandInLanguageServer::BuiltInEntries(u"Teh cat ate a apple");
        entries.push_back(pl::MakeTextIdEntry(u"standin-19"));
        server_.QueueReply(u'v', LanguageReply::WithEntries(entries).After(1000));
        const size_t checks = server_.Requests().size();
        ASSERT_EQ(S_OK, Check(L"Teh cat ate a apple"));
        ASSERT_TRUE(server_.WaitForRequests(checks + 1, 5000));
        // While the check waits for its answer, a word goes to the user's dictionary.
        EXPECT_EQ(1, SendMessageW(object_->Handle(), pl::WM_PL_ADD_WORD_TO_DICTIONARY, reinterpret_cast<WPARAM>(L"Teh."), 0));
        ASSERT_TRUE(server_.WaitForSideRequests(before + 1, 10000));
        FakeEditor* editor = Editor();
        ASSERT_TRUE(LoadAndWaitForResult(editor));
        EXPECT_TRUE(editor->Called("HideWaitingAnimation(1,e)") || editor->Called("HideWaitingAnimation(1,t)"))
            << testing::PrintToString(editor->calls);

        // Saved: the report of the accepted corrections (none was changed: -1 for each).
        EXPECT_EQ(1, SendMessageW(object_->Handle(), pl::WM_PL_APPLY_CHANGES, 0, 0));
        ASSERT_TRUE(server_.WaitForSideRequests(before + 2, 10000));

        const std::vector<pltest::SideRequest> side = server_.SideRequests();
        ASSERT_EQ(before + 2, side.size());
        EXPECT_EQ("/client_v2/client/addtospellcheck.php", side[before].path);
        EXPECT_EQ("userid=U-42&word=Teh&profile_str=General&profile_int=998", side[before].query);
        EXPECT_EQ("/client_v2/client/acceptedcorrections.php", side[before + 1].path);
        EXPECT_EQ("action=save&textid=standin-19&corrections=s0%3A-1%3Bg3%3A-1", side[before + 1].query);
        for (size_t i = before; i < side.size(); ++i) {
            EXPECT_EQ(winInet ? "GET" : "POST", side[i].method);  // the kit sends every request as a POST
        }
    }
    pl::DeleteRegistryTree(HKEY_CURRENT_USER, L"SOFTWARE\\PenlarkDebug");
}

}  // namespace
