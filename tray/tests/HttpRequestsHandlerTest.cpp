// The resident program's periodic server requests against a loopback stand-in server: the install
// report, the promotion with its answer and overrides, the notifier's sentence, the profile query's
// first profile, the timers' requests (their messages delivered as the system would), and a stop that
// leaves no completion behind. The product key's values the tests write are removed again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/http/HttpWebClient.h"
#include "common/services/Registry.h"
#include "testing/httpserver/HttpStandInServer.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/programfolder/ProgramFolder.h"
#include "tray/HttpRequestsHandler.h"

namespace pl {
namespace {

using pltest::HttpRecordedRequest;
using pltest::HttpScriptedAnswer;

const char kCheckGrammarPath[] = "/client/PHPClient/checkgrammar.php";
const char kInstallReportPath[] = "/freetrial/action.php";

BOOL g_online = TRUE;
BOOL WINAPI ConnectedState(LPDWORD flags, DWORD) {
    if (flags) *flags = 0;
    return g_online;
}

// The product key's values a test sets, removed again afterwards.
class ProductValues {
public:
    ~ProductValues() {
        for (const auto& value : values_) DeleteRegistryValue(value.first, kProductKey, value.second.c_str());
    }
    void Dword(const wchar_t* name, DWORD value, HKEY root = HKEY_CURRENT_USER) {
        Remember(root, name);
        HKEY key = nullptr;
        RegCreateKeyExW(root, kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }
    void Text(const wchar_t* name, const std::wstring& value, HKEY root = HKEY_CURRENT_USER) {
        Remember(root, name);
        HKEY key = nullptr;
        RegCreateKeyExW(root, kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    void Remember(HKEY root, const wchar_t* name) { values_.push_back({root, name}); }

private:
    std::vector<std::pair<HKEY, std::wstring>> values_;
};

struct Promotion {
    std::wstring url;
    int width = 0, height = 0;
};

class StandInProfiles : public HttpRequestsHandler::ProfileQuery {
public:
    explicit StandInProfiles(std::vector<std::wstring>& users) : users_(users) {}
    void Query(const std::wstring& userId, Completion, void*) override { users_.push_back(userId); }
    void Abort() override {}

private:
    std::vector<std::wstring>& users_;
};

class HttpRequestsHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousProbe_ = SetInternetGetConnectedStateForTesting(&ConnectedState);
        g_online = TRUE;
        ASSERT_TRUE(server.Start());
        servers.webServer = server.BaseUrl();
        servers.notifierServer = server.BaseUrl();
        // Every test starts as a fresh installation would.
        DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"EndInstallReported");
        values.Remember(HKEY_CURRENT_USER, L"EndInstallReported");
    }
    void TearDown() override {
        server.Stop();
        SetInternetGetConnectedStateForTesting(previousProbe_);
    }

    std::unique_ptr<HttpRequestsHandler> MakeHandler() {
        return std::unique_ptr<HttpRequestsHandler>(
            new HttpRequestsHandler(servers, std::unique_ptr<HttpRequestsHandler::ProfileQuery>(new StandInProfiles(users))));
    }
    HttpRequestsHandler::PromotionOpener Recorder() {
        return [this](const std::wstring& url, int width, int height) { promotions.push_back({url, width, height}); };
    }
    std::vector<HttpRecordedRequest> RequestsTo(const std::string& path) const {
        std::vector<HttpRecordedRequest> found;
        for (const HttpRecordedRequest& request : server.Requests()) {
            if (request.path == path) found.push_back(request);
        }
        return found;
    }

    pltest::HttpStandInServer server;
    HttpRequestsHandler::Servers servers;
    ProductValues values;
    std::vector<std::wstring> users;
    std::vector<Promotion> promotions;

private:
    InternetGetConnectedStateFn previousProbe_ = nullptr;
};

TEST_F(HttpRequestsHandlerTest, TheInstallReportGoesOnceAndIsRememberedAfterItsAnswer) {
    values.Text(L"StubUniqueId", L"");
    server.SetAnswer(kInstallReportPath, HttpScriptedAnswer::Text(200, "whatever"));
    std::unique_ptr<HttpRequestsHandler> handler = MakeHandler();
    handler->SendInstallReport();
    DWORD reported = 0;
    ASSERT_TRUE(pltest::PumpUntil([&] {
        return ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"EndInstallReported", reported) && reported == 1;
    }, 10000));
    const std::vector<HttpRecordedRequest> sent = RequestsTo(kInstallReportPath);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0u, sent[0].query.find("id=6&serial=")) << sent[0].query;
    EXPECT_NE(std::string::npos, sent[0].query.find("&version=1.00.6033.0")) << sent[0].query;
    // A stub id that is there but empty ends the address with its key, and no cookie is asked for.
    EXPECT_EQ("&StubUniqueId=", sent[0].query.substr(sent[0].query.size() - 14)) << sent[0].query;
    EXPECT_EQ("application/x-www-form-urlencoded", sent[0].Header("Content-Type"));

    // Reported: the next start sends nothing. The notifier's request after it is the next one the
    // server reads.
    handler->SendInstallReport();
    bool answered = false;
    handler->PostNotifierSentence(L"x", [](void* done, int, const std::wstring&) { *static_cast<bool*>(done) = true; },
                                  &answered, nullptr);
    ASSERT_TRUE(pltest::PumpUntil([&] { return answered; }, 10000));
    EXPECT_EQ(1u, RequestsTo(kInstallReportPath).size());
}

TEST_F(HttpRequestsHandlerTest, ThePromotionOpensWithTheAnswersSizeAndAddressOnlyForAWebAddress) {
    server.SetAnswer(kCheckGrammarPath,
                     HttpScriptedAnswer::Text(200, "state=1 link=520,400,\"http://127.0.0.1/offer?a=1\""));
    std::unique_ptr<HttpRequestsHandler> handler = MakeHandler();
    handler->RequestPromotion(Recorder());
    ASSERT_TRUE(pltest::PumpUntil([&] { return !promotions.empty(); }, 10000));
    EXPECT_EQ(L"http://127.0.0.1/offer?a=1", promotions[0].url);
    EXPECT_EQ(520, promotions[0].width);
    EXPECT_EQ(400, promotions[0].height);
    const std::vector<HttpRecordedRequest> sent = RequestsTo(kCheckGrammarPath);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("POST", sent[0].method);
    EXPECT_EQ("sentence=promotion", sent[0].body);
    EXPECT_EQ(0u, sent[0].query.find("id=")) << sent[0].query;
    EXPECT_NE(std::string::npos, sent[0].query.find("&version=1.00.6033.0")) << sent[0].query;

    // An address of another scheme, or one a program would take apart, is never shown; the timer's
    // request (its message as the system delivers it) asks again.
    LogObserver observer(GetCurrentProcessId());
    for (const char* answer : {"link=520,400,file:///c:/windows/notepad.exe", "link=520,400,http://a b/\" -x"}) {
        const size_t before = observer.Records().size();
        server.SetAnswer(kCheckGrammarPath, HttpScriptedAnswer::Text(200, answer));
        SendMessageW(handler->Handle(), WM_TIMER, HttpRequestsHandler::kPromotionTimer, 0);
        ASSERT_TRUE(pltest::PumpUntil([&] {
            const std::vector<ObservedLogRecord> records = observer.Records();
            for (size_t i = before; i < records.size(); ++i) {
                if (records[i].message == L"The promotion address is not a web address: nothing is shown") return true;
            }
            return false;
        }, 10000)) << answer;
    }
    EXPECT_EQ(1u, promotions.size());
}

TEST_F(HttpRequestsHandlerTest, TheOverridesOpenThePromotionEvenWhenTheRequestFailsAndOfflineNothingIsSent) {
    values.Dword(L"PromotionBrowserWidth", 300);
    values.Dword(L"PromotionBrowserHeight", 200);
    values.Text(L"PromotionBrowserUrl", L"https://127.0.0.1/override");
    server.SetAnswer(kCheckGrammarPath, HttpScriptedAnswer::Text(500, "broken"));
    std::unique_ptr<HttpRequestsHandler> handler = MakeHandler();
    handler->RequestPromotion(Recorder());
    ASSERT_TRUE(pltest::PumpUntil([&] { return !promotions.empty(); }, 10000));
    EXPECT_EQ(L"https://127.0.0.1/override", promotions[0].url);
    EXPECT_EQ(300, promotions[0].width);
    EXPECT_EQ(200, promotions[0].height);

    const size_t sentOnline = RequestsTo(kCheckGrammarPath).size();
    g_online = FALSE;
    CHttpWebClient client;
    EXPECT_FALSE(handler->PostCheckGrammar(L"promotion", client, nullptr));
    bool busy = false;
    EXPECT_FALSE(handler->PostNotifierSentence(L"offline", nullptr, nullptr, &busy));
    EXPECT_FALSE(busy);
    handler->RequestPromotion(Recorder());
    EXPECT_EQ(sentOnline, RequestsTo(kCheckGrammarPath).size());
    EXPECT_EQ(1u, promotions.size());
}

TEST_F(HttpRequestsHandlerTest, TheNotifiersSentenceIsSentEncodedAndASecondOneWhileItRunsIsRefused) {
    HttpScriptedAnswer slow = HttpScriptedAnswer::Text(200, "answer text");
    slow.delayMs = 300;
    server.SetAnswer(kCheckGrammarPath, slow);
    values.Dword(L"InstallOption", 4, HKEY_LOCAL_MACHINE);
    std::unique_ptr<HttpRequestsHandler> handler = MakeHandler();
    struct Outcome {
        int calls = 0;
        int result = -1;
        std::wstring text;
    } outcome;
    const HttpRequestsHandler::NotifierCompletion done = [](void* data, int result, const std::wstring& text) {
        Outcome* o = static_cast<Outcome*>(data);
        ++o->calls;
        o->result = result;
        o->text = text;
    };
    bool busy = false;
    ASSERT_TRUE(handler->PostNotifierSentence(L"I am \"here\" & there", done, &outcome, &busy));
    EXPECT_FALSE(handler->PostNotifierSentence(L"second", done, &outcome, &busy));
    EXPECT_TRUE(busy);
    ASSERT_TRUE(pltest::PumpUntil([&] { return outcome.calls == 1; }, 10000));
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ(L"answer text", outcome.text);
    const std::vector<HttpRecordedRequest> sent = RequestsTo(kCheckGrammarPath);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("sentence=I+am+%22here%22+%26+there", sent[0].body);
    EXPECT_NE(std::string::npos, sent[0].query.find("&installOption=4")) << sent[0].query;
    // Done: the next sentence goes.
    busy = false;
    EXPECT_TRUE(handler->PostNotifierSentence(L"third", done, &outcome, &busy));
    EXPECT_FALSE(busy);
}

TEST_F(HttpRequestsHandlerTest, TheProfileQueryStartsWithTheGeneralProfileWhenNoneIsStored) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteKeyW(key, L"Profiles");
        RegCloseKey(key);
    }
    std::unique_ptr<HttpRequestsHandler> handler = MakeHandler();
    handler->QueryProfiles();
    ASSERT_EQ(1u, users.size());
    DWORD general = 0;
    EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, kProfilesKey, L"General", general));
    EXPECT_EQ(998u, general);
    // Offline the query waits for its timer; the timer's message asks again.
    g_online = FALSE;
    handler->QueryProfiles();
    EXPECT_EQ(1u, users.size());
    g_online = TRUE;
    SendMessageW(handler->Handle(), WM_TIMER, HttpRequestsHandler::kProfileTimer, 0);
    EXPECT_EQ(2u, users.size());
}

TEST_F(HttpRequestsHandlerTest, NoCompletionRunsAfterTheStop) {
    HttpScriptedAnswer held = HttpScriptedAnswer::Text(200, "link=520,400,http://127.0.0.1/late");
    held.delayMs = 400;
    server.SetAnswer(kCheckGrammarPath, held);
    std::unique_ptr<HttpRequestsHandler> handler = MakeHandler();
    handler->RequestPromotion(Recorder());
    ASSERT_TRUE(server.WaitForRequests(1, 10000));
    handler->Stop();
    EXPECT_EQ(nullptr, handler->Handle());
    // A request of this process to the same server, started after the promotion's and answered later:
    // once it is done, the promotion's answer has come too, and found nobody to call.
    HttpScriptedAnswer later = HttpScriptedAnswer::Text(200, "x");
    later.delayMs = 800;
    server.SetAnswer("/after", later);
    CHttpWebClient client;
    client.SetTimeout(5000);
    bool done = false;
    ASSERT_TRUE(client.GetAsync(server.Url(L"/after"), std::wstring(), &done,
                                [](void* flag, HttpRequestResult) { *static_cast<bool*>(flag) = true; }, nullptr));
    ASSERT_TRUE(pltest::PumpUntil([&] { return done; }, 10000));
    EXPECT_TRUE(promotions.empty());
    // A stopped handler starts nothing more.
    handler->RequestPromotion(Recorder());
    handler->SendInstallReport();
    EXPECT_EQ(2u, server.RequestCount());
}

}  // namespace
}  // namespace pl
