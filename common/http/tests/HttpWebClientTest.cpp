// CHttpWebClient against the loopback stand-in server, over both transports.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/http/HttpRequestJob.h"
#include "common/http/HttpWebClient.h"
#include "common/http/tests/HttpClientTestSupport.h"
#include "common/services/Registry.h"
#include "testing/httpserver/HttpStandInServer.h"

namespace {

using pl::CHttpWebClient;
using pl::HttpRequestResult;
using pl::HttpResultAborted;
using pl::HttpResultBadAddress;
using pl::HttpResultBadStatus;
using pl::HttpResultFileNotCreated;
using pl::HttpResultOk;
using pl::HttpResultSendFailed;
using pl::HttpResultTimedOut;
using pl::kDebugKey;
using pl::kProductKey;
using pl::SetInternetGetConnectedStateForTesting;
using pl::WM_HTTPCLIENT_DONE;

using httptest::CallbackRecorder;
using httptest::PumpPending;
using httptest::PumpUntil;
using httptest::ScopedRegistryValue;
using pltest::HttpScriptedAnswer;
using pltest::HttpStandInServer;

const DWORD kDeadlineMs = 15000;

std::wstring PortText(unsigned short port) { return std::to_wstring(static_cast<unsigned>(port)); }

// The transport switch and both proxy settings in a known state for each test: no proxy anywhere, so
// that no test retries through a proxy unless it asks for it.
class HttpClientFixture {
protected:
    void SelectTransport(bool kit) {
        transport_.reset(new ScopedRegistryValue(HKEY_CURRENT_USER, kDebugKey, L"UseChilkat", kit ? 1u : 0u));
    }
    void SetProxies(const std::wstring& product, const std::wstring& browser) {
        // The earlier values are put back first, so each new holder saves the state before the test.
        browserServer_.reset();
        browserEnable_.reset();
        productServer_.reset();
        productEnable_.reset();
        productEnable_.reset(
            new ScopedRegistryValue(HKEY_CURRENT_USER, kProductKey, L"ProxyEnable", product.empty() ? 0u : 1u));
        productServer_.reset(new ScopedRegistryValue(HKEY_CURRENT_USER, kProductKey, L"ProxyServer", product));
        browserEnable_.reset(new ScopedRegistryValue(HKEY_CURRENT_USER, httptest::kInternetSettings, L"ProxyEnable",
                                                     browser.empty() ? 0u : 1u));
        browserServer_.reset(
            new ScopedRegistryValue(HKEY_CURRENT_USER, httptest::kInternetSettings, L"ProxyServer", browser));
    }
    bool WaitForDone(const CallbackRecorder& recorder, DWORD timeoutMs = kDeadlineMs) {
        return PumpUntil([&] { return recorder.doneCalls > 0; }, timeoutMs);
    }

    HttpStandInServer server_;

private:
    std::unique_ptr<ScopedRegistryValue> transport_, productEnable_, productServer_, browserEnable_, browserServer_;
};

// ---------------------------------------------------------------------------------------------------
// Both transports

class HttpClientTransports : public ::testing::TestWithParam<bool>, public HttpClientFixture {
protected:
    void SetUp() override {
        SelectTransport(Kit());
        SetProxies(L"", L"");
        ASSERT_TRUE(server_.Start());
    }
    bool Kit() const { return GetParam(); }
};

TEST_P(HttpClientTransports, GetDeliversTheAnswerOnceOnTheOwnersThread) {
    server_.SetAnswer("/text", HttpScriptedAnswer::Text(200, "hello world"));
    CHttpWebClient client;
    EXPECT_EQ(CHttpWebClient::UsesKitTransport(), Kit());
    CallbackRecorder recorder;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/text?x=1&y=two"), L"", &recorder, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(recorder));
    PumpPending();
    EXPECT_EQ(recorder.doneCalls, 1);
    EXPECT_EQ(recorder.result, HttpResultOk);
    EXPECT_EQ(recorder.doneThread, GetCurrentThreadId());
    EXPECT_EQ(client.Result(), HttpResultOk);
    EXPECT_EQ(client.GetResponseText(), L"hello world");

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/text?x=1&y=two");
    // The kit sends every request as a POST of the (here empty) body.
    EXPECT_EQ(requests[0].method, Kit() ? "POST" : "GET");
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_P(HttpClientTransports, PostSendsTheBodyAndTheHeaders) {
    server_.SetAnswer("/post", HttpScriptedAnswer::Text(200, "t"));
    CHttpWebClient client;
    client.SetRequestName(L"PostTest");
    if (Kit()) {
        client.SetHeader(L"Content-Type", L"application/x-www-form-urlencoded");
        client.SetHeader(L"X-Dist", L"12");
    } else {
        client.SetHeaderText(L"Content-Type: application/x-www-form-urlencoded\r\nX-Dist: 12\r\n");
    }
    CallbackRecorder first;
    ASSERT_TRUE(client.PostTextAsync(server_.Url(L"/post"), "text=a%20b&lang=1", &first, CallbackRecorder::Done,
                                     nullptr));
    ASSERT_TRUE(WaitForDone(first));
    EXPECT_EQ(first.result, HttpResultOk);
    EXPECT_EQ(client.GetResponseText(), L"t");

    // The kit's header map served one request; the WinINet header text stays until the owner changes it.
    CallbackRecorder second;
    const char binary[] = {'x', '\0', 'y'};
    ASSERT_TRUE(client.PostAsync(server_.Url(L"/post"), binary, sizeof(binary), &second, CallbackRecorder::Done,
                                 nullptr));
    ASSERT_TRUE(WaitForDone(second));

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "text=a%20b&lang=1");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("X-Dist"), "12");
    EXPECT_EQ(requests[1].body, std::string(binary, sizeof(binary)));
    EXPECT_EQ(requests[1].HasHeader("X-Dist"), !Kit());
}

TEST_P(HttpClientTransports, SynchronousPostReturnsTheAnswer) {
    server_.SetAnswer("/sync", HttpScriptedAnswer::Text(200, "e-answer"));
    CHttpWebClient client;
    EXPECT_TRUE(client.PostText(server_.Url(L"/sync"), "analyze me"));
    EXPECT_EQ(client.Result(), HttpResultOk);
    EXPECT_EQ(client.GetResponseText(), L"e-answer");
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].body, "analyze me");
    // Nothing is posted to a window by a synchronous request.
    EXPECT_EQ(client.Window(), nullptr);
}

TEST_P(HttpClientTransports, StatusOtherThan200IsAFailure) {
    // The owners take result 0 for status 200: a 404 taken for success would mark a report delivered.
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        server_.SetAnswer("/missing", HttpScriptedAnswer::Text(status, "not here"));
        const HttpRequestResult expected = Kit() ? HttpResultSendFailed : HttpResultBadStatus;
        size_t before = server_.RequestCount();
        CHttpWebClient client;
        CallbackRecorder recorder;
        ASSERT_TRUE(client.GetAsync(server_.Url(L"/missing"), L"", &recorder, CallbackRecorder::Done, nullptr));
        ASSERT_TRUE(WaitForDone(recorder));
        EXPECT_EQ(recorder.result, expected);
        EXPECT_EQ(client.GetResponseText(), L"");
        EXPECT_EQ(server_.RequestCount() - before, 1u);

        // The kit tries a failed post again, as for any other failed attempt.
        before = server_.RequestCount();
        EXPECT_FALSE(client.PostText(server_.Url(L"/missing"), "x"));
        EXPECT_EQ(client.Result(), expected);
        EXPECT_EQ(server_.RequestCount() - before, Kit() ? 4u : 1u);
    }
}

// Whatever the transport, a request that hangs is never waited for without limit: under Wine a send
// blocked on a server that never answers is not woken when its handles are closed.
TEST_P(HttpClientTransports, ARequestToAServerThatNeverAnswersIsReplacedPromptly) {
    HttpScriptedAnswer never;
    never.delayMs = HttpScriptedAnswer::kNeverAnswer;
    server_.SetAnswer("/never", never);
    server_.SetAnswer("/next", HttpScriptedAnswer::Text(200, "next"));
    const std::wstring neverUrl = server_.Url(L"/never");
    const std::wstring nextUrl = server_.Url(L"/next");
    enum class Step { Abort, GetAsync, PostAsync, Post, Destroy };
    struct Outcome {
        bool sent = false;
        DWORD stepMs = 0;
        CallbackRecorder first, next;
        bool postOk = false;
        HttpRequestResult result = HttpResultOk;
        std::wstring response;
    };
    const struct {
        const char* name;
        Step step;
    } cases[] = {
        {"Abort", Step::Abort},       {"GetAsync", Step::GetAsync}, {"PostAsync", Step::PostAsync},
        {"Post", Step::Post},         {"destructor", Step::Destroy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = server_.RequestCount();
        std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
        HttpStandInServer* server = &server_;
        const Step step = c.step;
        const bool ended = httptest::RunOnOwnThreadWithin(
            [=] {
                // No timeout: only the step ends the first request.
                std::unique_ptr<CHttpWebClient> client(new CHttpWebClient);
                if (!client->GetAsync(neverUrl, L"", &outcome->first, CallbackRecorder::Done, nullptr)) return;
                if (!server->WaitForRequests(before + 1, kDeadlineMs)) return;
                outcome->sent = true;
                const DWORD start = GetTickCount();
                switch (step) {
                    case Step::Abort: client->Abort(false, CHttpWebClient::kAbortWaitMs); break;
                    case Step::GetAsync:
                        client->GetAsync(nextUrl, L"", &outcome->next, CallbackRecorder::Done, nullptr);
                        break;
                    case Step::PostAsync:
                        client->PostTextAsync(nextUrl, "x", &outcome->next, CallbackRecorder::Done, nullptr);
                        break;
                    case Step::Post: outcome->postOk = client->PostText(nextUrl, "x"); break;
                    case Step::Destroy: client.reset(); break;
                }
                outcome->stepMs = GetTickCount() - start;
                PumpUntil([&] { return outcome->next.doneCalls > 0; },
                          step == Step::GetAsync || step == Step::PostAsync ? kDeadlineMs : 0);
                PumpPending();
                if (client) {
                    outcome->result = client->Result();
                    outcome->response = client->GetResponseText();
                }
            },
            10000);
        if (!ended) {
            ADD_FAILURE() << "still blocked";
            continue;
        }
        ASSERT_TRUE(outcome->sent);
        EXPECT_LT(outcome->stepMs, 3000u);
        EXPECT_EQ(outcome->first.doneCalls, 0);
        switch (step) {
            case Step::Abort: EXPECT_EQ(outcome->result, HttpResultAborted); break;
            case Step::GetAsync:
            case Step::PostAsync:
                EXPECT_EQ(outcome->next.doneCalls, 1);
                EXPECT_EQ(outcome->next.result, HttpResultOk);
                EXPECT_EQ(outcome->response, L"next");
                break;
            case Step::Post:
                EXPECT_TRUE(outcome->postOk);
                EXPECT_EQ(outcome->response, L"next");
                break;
            case Step::Destroy: break;
        }
    }
}

// Nothing but WinINet's own timeouts (the kit's, for the kit) bounds a synchronous post.
TEST_P(HttpClientTransports, SynchronousPostToAServerThatNeverAnswersEndsWithItsTimeout) {
    HttpScriptedAnswer never;
    never.delayMs = HttpScriptedAnswer::kNeverAnswer;
    server_.SetAnswer("/never", never);
    const std::wstring url = server_.Url(L"/never");
    struct Outcome {
        bool ok = true;
        HttpRequestResult result = HttpResultOk;
        DWORD elapsedMs = 0;
    };
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    const bool ended = httptest::RunOnOwnThreadWithin(
        [=] {
            CHttpWebClient client;
            client.SetTimeout(1000);
            const DWORD start = GetTickCount();
            outcome->ok = client.PostText(url, "x");
            outcome->elapsedMs = GetTickCount() - start;
            outcome->result = client.Result();
        },
        20000);
    ASSERT_TRUE(ended) << "still blocked";
    EXPECT_FALSE(outcome->ok);
    if (Kit()) {
        // Four attempts of one second each.
        EXPECT_EQ(outcome->result, HttpResultSendFailed);
        EXPECT_EQ(server_.RequestCount(), 4u);
        EXPECT_GE(outcome->elapsedMs, 3500u);
        EXPECT_LT(outcome->elapsedMs, 12000u);
    } else {
        // Windows reports WinINet's own timeout as ERROR_INTERNET_TIMEOUT (8); Wine reports it as an
        // aborted connection, which is a failed send (2).
        EXPECT_TRUE(outcome->result == HttpResultTimedOut || outcome->result == HttpResultSendFailed)
            << outcome->result;
        EXPECT_EQ(server_.RequestCount(), 1u);
        EXPECT_LT(outcome->elapsedMs, 3500u);
    }
}

TEST_P(HttpClientTransports, DroppedConnection) {
    const struct {
        HttpScriptedAnswer::Drop drop;
        HttpRequestResult winInet;
    } cases[] = {
        {HttpScriptedAnswer::Drop::BeforeAnswer, HttpResultSendFailed},
        // Half a body is no answer: it is not reported as a success.
        {HttpScriptedAnswer::Drop::InBody, HttpResultBadStatus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.drop));
        HttpScriptedAnswer answer = HttpScriptedAnswer::Text(200, "0123456789");
        answer.drop = c.drop;
        answer.dropAfterBodyBytes = 4;
        server_.SetAnswer("/drop", answer);
        const size_t before = server_.RequestCount();
        CHttpWebClient client;
        CallbackRecorder recorder;
        ASSERT_TRUE(client.GetAsync(server_.Url(L"/drop"), L"", &recorder, CallbackRecorder::Done, nullptr));
        ASSERT_TRUE(WaitForDone(recorder));
        EXPECT_EQ(recorder.result, Kit() ? HttpResultSendFailed : c.winInet);
        // A GET is attempted once, also by the kit.
        EXPECT_EQ(server_.RequestCount() - before, 1u);
    }
}

TEST_P(HttpClientTransports, AbortEndsTheRequestWithoutCallback) {
    HttpScriptedAnswer slow = HttpScriptedAnswer::Text(200, "late");
    slow.delayMs = 1500;
    server_.SetAnswer("/slow", slow);
    server_.SetAnswer("/text", HttpScriptedAnswer::Text(200, "next"));
    CHttpWebClient client;
    CallbackRecorder aborted;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/slow"), L"", &aborted, CallbackRecorder::Done,
                                CallbackRecorder::Progress));
    ASSERT_TRUE(server_.WaitForRequests(1, kDeadlineMs));
    client.Abort(false, CHttpWebClient::kAbortWaitMs);
    EXPECT_EQ(client.Result(), HttpResultAborted);
    PumpPending();
    EXPECT_EQ(aborted.doneCalls, 0);
    EXPECT_TRUE(aborted.progress.empty());

    // The client serves the next request as usual.
    CallbackRecorder next;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/text"), L"", &next, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(next));
    EXPECT_EQ(next.result, HttpResultOk);
    EXPECT_EQ(client.GetResponseText(), L"next");
    EXPECT_EQ(aborted.doneCalls, 0);
}

TEST_P(HttpClientTransports, AddressThatCannotBeSplit) {
    CHttpWebClient client;
    CallbackRecorder recorder;
    const bool started = client.GetAsync(L"http://bad host:80/x", L"", &recorder, CallbackRecorder::Done, nullptr);
    if (Kit()) {
        // The kit checks nothing before its attempt; the attempt fails.
        ASSERT_TRUE(started);
        ASSERT_TRUE(WaitForDone(recorder));
        EXPECT_EQ(recorder.result, HttpResultSendFailed);
    } else {
        EXPECT_FALSE(started);
        EXPECT_EQ(client.Result(), HttpResultBadAddress);
        PumpPending();
        EXPECT_EQ(recorder.doneCalls, 0);
    }
    EXPECT_EQ(server_.ConnectionCount(), 0u);
}

TEST_P(HttpClientTransports, ResponseTextEndsAtTheFirstNul) {
    HttpScriptedAnswer answer = HttpScriptedAnswer::Text(200, std::string("before\0after", 12));
    answer.framing = HttpScriptedAnswer::Framing::Chunked;
    answer.splits = {3, 9};
    server_.SetAnswer("/nul", answer);
    CHttpWebClient client;
    CallbackRecorder recorder;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/nul"), L"", &recorder, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(recorder));
    EXPECT_EQ(recorder.result, HttpResultOk);
    EXPECT_EQ(client.GetResponseText(), L"before");
}

INSTANTIATE_TEST_SUITE_P(Transport, HttpClientTransports, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Kit" : "WinInet"; });

// ---------------------------------------------------------------------------------------------------
// WinINet transport

class HttpClientWinInet : public ::testing::Test, public HttpClientFixture {
protected:
    void SetUp() override {
        SelectTransport(false);
        SetProxies(L"", L"");
        ASSERT_TRUE(server_.Start());
    }
};

TEST_F(HttpClientWinInet, DownloadWritesTheFileAndReportsProgress) {
    std::string body;
    for (int i = 0; i < 30000; ++i) body.push_back(static_cast<char>('a' + i % 26));
    HttpScriptedAnswer answer = HttpScriptedAnswer::Text(200, body);
    answer.splits = {5000, 15000};
    server_.SetAnswer("/file", answer);
    const std::wstring path = httptest::TempFilePath(L"download.bin");
    DeleteFileW(path.c_str());

    CHttpWebClient client;
    CallbackRecorder recorder;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/file"), path, &recorder, CallbackRecorder::Done,
                                CallbackRecorder::Progress));
    ASSERT_TRUE(WaitForDone(recorder));
    EXPECT_EQ(recorder.result, HttpResultOk);
    std::string written;
    ASSERT_TRUE(httptest::ReadWholeFile(path, written));
    EXPECT_EQ(written, body);
    EXPECT_EQ(client.GetResponseText().size(), body.size());

    ASSERT_FALSE(recorder.progress.empty());
    EXPECT_EQ(recorder.progressThread, GetCurrentThreadId());
    for (size_t i = 0; i < recorder.progress.size(); ++i) {
        EXPECT_EQ(recorder.progress[i].second, body.size());
        if (i > 0) {
            EXPECT_GT(recorder.progress[i].first, recorder.progress[i - 1].first);
        }
    }
    EXPECT_EQ(recorder.progress.back().first, body.size());
    DeleteFileW(path.c_str());
}

TEST_F(HttpClientWinInet, DownloadKeptOnlyWhenItCameWhole) {
    HttpScriptedAnswer shortAnswer = HttpScriptedAnswer::Text(200, "0123456789");
    shortAnswer.drop = HttpScriptedAnswer::Drop::InBody;
    shortAnswer.dropAfterBodyBytes = 6;
    HttpScriptedAnswer noLength = HttpScriptedAnswer::Text(200, "until the connection closes");
    noLength.framing = HttpScriptedAnswer::Framing::UntilClose;
    HttpScriptedAnswer empty = HttpScriptedAnswer::Text(200, "");
    HttpScriptedAnswer noAnswer = HttpScriptedAnswer::Text(200, "never sent");
    noAnswer.drop = HttpScriptedAnswer::Drop::BeforeAnswer;
    const struct {
        const char* path;
        HttpScriptedAnswer answer;
        HttpRequestResult result;
        bool kept;
    } cases[] = {
        {"/short", shortAnswer, HttpResultBadStatus, false},
        {"/nolength", noLength, HttpResultOk, true},
        {"/empty", empty, HttpResultBadStatus, false},
        {"/missing", HttpScriptedAnswer::Text(404, "not here"), HttpResultBadStatus, false},
        // A download whose send failed received no data either: 5, like any download that came short.
        {"/noanswer", noAnswer, HttpResultBadStatus, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server_.SetAnswer(c.path, c.answer);
        const std::wstring path = httptest::TempFilePath(L"partial.bin");
        DeleteFileW(path.c_str());
        CHttpWebClient client;
        CallbackRecorder recorder;
        std::wstring url = server_.BaseUrl();
        for (const char* p = c.path; *p; ++p) url.push_back(static_cast<wchar_t>(*p));
        ASSERT_TRUE(client.GetAsync(url, path, &recorder, CallbackRecorder::Done, nullptr));
        ASSERT_TRUE(WaitForDone(recorder));
        EXPECT_EQ(recorder.result, c.result);
        std::string content;
        EXPECT_EQ(httptest::ReadWholeFile(path, content), c.kept);
        if (c.kept) {
            EXPECT_EQ(content, c.answer.body);
        }
        DeleteFileW(path.c_str());
    }
}

TEST_F(HttpClientWinInet, DownloadFileThatCannotBeCreatedSendsNothing) {
    server_.SetAnswer("/file", HttpScriptedAnswer::Text(200, "content"));
    CHttpWebClient client;
    CallbackRecorder recorder;
    const std::wstring path = httptest::TempFilePath(L"no-such-folder\\file.bin");
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/file"), path, &recorder, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(recorder));
    EXPECT_EQ(recorder.result, HttpResultFileNotCreated);
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(HttpClientWinInet, WatchdogEndsATransferThatTrickles) {
    // Every piece comes well within WinINet's own timeout, so only the watchdog can end the transfer.
    HttpScriptedAnswer trickle = HttpScriptedAnswer::Text(200, std::string(40, 'x'));
    for (size_t i = 1; i < 40; ++i) trickle.splits.push_back(i);
    trickle.segmentPauseMs = 250;
    server_.SetAnswer("/trickle", trickle);
    CHttpWebClient client;
    client.SetTimeout(1000);
    CallbackRecorder recorder;
    const DWORD start = GetTickCount();
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/trickle"), L"", &recorder, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(recorder));
    const DWORD elapsed = GetTickCount() - start;
    PumpPending();
    EXPECT_EQ(recorder.doneCalls, 1);
    EXPECT_EQ(recorder.result, HttpResultTimedOut);
    EXPECT_EQ(client.Result(), HttpResultTimedOut);
    EXPECT_GE(elapsed, 1000u);
    EXPECT_LT(elapsed, 3500u);  // the watchdog at 1100 ms, the worker's release at most 500 ms later
}

TEST_F(HttpClientWinInet, ServerThatNeverAnswersTimesOut) {
    HttpScriptedAnswer never;
    never.delayMs = HttpScriptedAnswer::kNeverAnswer;
    server_.SetAnswer("/never", never);
    CHttpWebClient client;
    client.SetTimeout(1000);
    CallbackRecorder recorder;
    const DWORD start = GetTickCount();
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/never"), L"", &recorder, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(recorder, 5000));
    EXPECT_LT(GetTickCount() - start, 3500u);
    // Windows reports WinINet's own timeout as ERROR_INTERNET_TIMEOUT (8); Wine reports it as an
    // aborted connection, which is a failed send (2).
    EXPECT_TRUE(recorder.result == HttpResultTimedOut || recorder.result == HttpResultSendFailed) << recorder.result;
    server_.Stop();
}

TEST_F(HttpClientWinInet, GetOfTheRunningRequestKeepsItAnotherReplacesIt) {
    HttpScriptedAnswer slow = HttpScriptedAnswer::Text(200, "one");
    slow.delayMs = 800;
    server_.SetAnswer("/slow", slow);
    server_.SetAnswer("/other", HttpScriptedAnswer::Text(200, "two"));
    CHttpWebClient client;

    CallbackRecorder first, again;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/slow"), L"", &first, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(server_.WaitForRequests(1, kDeadlineMs));
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/SLOW"), L"", &again, CallbackRecorder::Done,
                                CallbackRecorder::Progress));
    ASSERT_TRUE(WaitForDone(first));
    PumpPending();
    EXPECT_EQ(first.doneCalls, 1);
    EXPECT_EQ(again.doneCalls, 0);
    EXPECT_EQ(server_.RequestCount(), 1u);

    CallbackRecorder replaced, replacement;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/slow"), L"", &replaced, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(server_.WaitForRequests(2, kDeadlineMs));
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/other"), L"", &replacement, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(replacement));
    PumpPending();
    EXPECT_EQ(replaced.doneCalls, 0);
    EXPECT_EQ(replacement.doneCalls, 1);
    EXPECT_EQ(replacement.result, HttpResultOk);
    EXPECT_EQ(client.GetResponseText(), L"two");
}

TEST_F(HttpClientWinInet, GetOfTheRunningRequestTakesItsNewProgressCallback) {
    std::string body(3000, 'p');
    HttpScriptedAnswer answer = HttpScriptedAnswer::Text(200, body);
    answer.splits = {1000, 2000};
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct ReleaseAtExit {
        HANDLE event;
        ~ReleaseAtExit() {
            SetEvent(event);  // a failed step must not leave the server's thread held
        }
    } releaseAtExit{release};
    server_.SetHandler([release, answer](const pltest::HttpRecordedRequest&) {
        WaitForSingleObject(release, 20000);
        return answer;
    });
    CHttpWebClient client;
    CallbackRecorder running, again;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/file"), L"", &running, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(server_.WaitForRequests(1, kDeadlineMs));
    // The running request keeps its context and done callback and takes the new progress callback;
    // a later call without one keeps it.
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/file"), L"", &again, CallbackRecorder::Done, CallbackRecorder::Progress));
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/file"), L"", &again, CallbackRecorder::Done, nullptr));
    SetEvent(release);
    ASSERT_TRUE(WaitForDone(running));
    PumpPending();
    EXPECT_EQ(running.doneCalls, 1);
    EXPECT_EQ(running.result, HttpResultOk);
    ASSERT_FALSE(running.progress.empty());
    EXPECT_EQ(running.progress.back(), std::make_pair(static_cast<DWORD>(body.size()), static_cast<DWORD>(body.size())));
    EXPECT_EQ(again.doneCalls, 0);
    EXPECT_TRUE(again.progress.empty());
    EXPECT_EQ(server_.RequestCount(), 1u);
    CloseHandle(release);
}

// A completion that names another request than the one awaited (one that was aborted, or forged) is
// never taken for the running request's.
TEST_F(HttpClientWinInet, CompletionOfAnotherRequestIsIgnored) {
    server_.SetAnswer("/first", HttpScriptedAnswer::Text(200, "first"));
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct ReleaseAtExit {
        HANDLE event;
        ~ReleaseAtExit() { SetEvent(event); }
    } releaseAtExit{release};
    CHttpWebClient client;
    CallbackRecorder first, second;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/first"), L"", &first, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(first));
    server_.SetHandler([release](const pltest::HttpRecordedRequest&) {
        WaitForSingleObject(release, 20000);
        return HttpScriptedAnswer::Text(200, "second");
    });
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/second"), L"", &second, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(server_.WaitForRequests(2, kDeadlineMs));
    // The first request had id 1, and 0 is no request.
    for (LPARAM staleId : {1, 0}) {
        ASSERT_TRUE(PostMessageW(client.Window(), WM_HTTPCLIENT_DONE, HttpResultSendFailed, staleId));
    }
    PumpPending();
    EXPECT_EQ(second.doneCalls, 0);
    SetEvent(release);
    ASSERT_TRUE(WaitForDone(second));
    PumpPending();
    EXPECT_EQ(second.doneCalls, 1);
    EXPECT_EQ(second.result, HttpResultOk);
    EXPECT_EQ(client.GetResponseText(), L"second");
    EXPECT_EQ(first.doneCalls, 1);
    CloseHandle(release);
}

// With the connection kept, the next request reuses the handles and so goes to the first server, as
// the owner was told; without it each request goes where its address says.
TEST_F(HttpClientWinInet, KeptConnectionCarriesTheNextRequestToTheSameServer) {
    HttpStandInServer other;
    ASSERT_TRUE(other.Start());
    server_.SetAnswer("/post", HttpScriptedAnswer::Text(200, "here"));
    other.SetAnswer("/post", HttpScriptedAnswer::Text(200, "there"));
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const size_t here = server_.RequestCount(), there = other.RequestCount();
        CHttpWebClient client;
        client.SetKeepConnection(keep);
        ASSERT_TRUE(client.PostText(server_.Url(L"/post"), "a"));
        ASSERT_TRUE(client.PostText(other.Url(L"/post"), "b"));
        EXPECT_EQ(client.GetResponseText(), keep ? L"here" : L"there");
        EXPECT_EQ(server_.RequestCount() - here, keep ? 2u : 1u);
        EXPECT_EQ(other.RequestCount() - there, keep ? 0u : 1u);
    }
}

// Keep-alive adds INTERNET_FLAG_KEEP_CONNECTION, which WinINet sends as "Connection: Keep-Alive";
// no-cache (on by default) sends "Pragma: no-cache" and leaves nothing in the URL cache.
TEST_F(HttpClientWinInet, KeepAliveAndNoCacheFlagsReachTheRequest) {
    server_.SetAnswer("/flags", HttpScriptedAnswer::Text(200, "f"));
    enum Setting { Default, Off, On };
    const struct {
        Setting keepAlive, noCache;
        bool keepAliveSent, noCacheSent;
    } cases[] = {
        {Default, Default, false, true},
        {On, Off, true, false},
        {Off, On, false, true},
        {On, On, true, true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "keep-alive " << c.keepAlive << ", no-cache " << c.noCache);
        CHttpWebClient client;
        if (c.keepAlive != Default) client.SetKeepAlive(c.keepAlive == On);
        if (c.noCache != Default) client.SetNoCache(c.noCache == On);
        const std::wstring url = server_.Url(L"/flags?case=" + std::to_wstring(++number));
        CallbackRecorder recorder;
        ASSERT_TRUE(client.GetAsync(url, L"", &recorder, CallbackRecorder::Done, nullptr));
        ASSERT_TRUE(WaitForDone(recorder));
        EXPECT_EQ(recorder.result, HttpResultOk);
        const pltest::HttpRecordedRequest request = server_.Requests().back();
        EXPECT_EQ(request.Header("Connection") == "Keep-Alive", c.keepAliveSent);
        EXPECT_EQ(request.Header("Pragma") == "no-cache", c.noCacheSent);
        DWORD size = 0;
        EXPECT_FALSE(GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size));
        const DWORD error = GetLastError();
        EXPECT_EQ(error == ERROR_INSUFFICIENT_BUFFER, !c.noCacheSent) << error;
        DeleteUrlCacheEntryW(url.c_str());
    }
}

TEST_F(HttpClientWinInet, FailedSendRetriesThroughTheBrowsersProxyAndRemembersIt) {
    // The proxy is a server of its own: WinINet keeps connections by host and port across sessions.
    HttpStandInServer proxy;
    ASSERT_TRUE(proxy.Start());
    proxy.SetAnswer("/viaproxy", HttpScriptedAnswer::Text(200, "proxied"));
    server_.SetAnswer("/viaproxy", HttpScriptedAnswer::Text(200, "proxied"));
    const std::wstring deadProxy = L"127.0.0.1:" + PortText(httptest::ClosedLoopbackPort());
    const std::wstring standInProxy = L"127.0.0.1:" + PortText(proxy.Port());
    // Through the browser's proxy the address itself need not be reachable.
    const std::wstring unreachable =
        L"http://127.0.0.1:" + PortText(httptest::ClosedLoopbackPort()) + L"/viaproxy";
    const std::wstring otherDeadProxy = L"127.0.0.1:" + PortText(httptest::ClosedLoopbackPort());
    const struct {
        std::wstring browserProxy;
        std::wstring url;
        HttpRequestResult result;
        DWORD enabledAfter;
        std::wstring serverAfter;
        bool absoluteTarget;  // a proxy is asked for the whole URL
    } cases[] = {
        {standInProxy, unreachable, HttpResultOk, 1, standInProxy, true},
        {L"", server_.Url(L"/viaproxy"), HttpResultOk, 0, deadProxy, false},
        // One retry only; when it fails too, the product's choice stays.
        {otherDeadProxy, unreachable, HttpResultSendFailed, 1, deadProxy, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.result << " " << c.absoluteTarget);
        SetProxies(deadProxy, c.browserProxy);
        HttpStandInServer& answering = c.absoluteTarget ? proxy : server_;
        const size_t before = answering.RequestCount();
        CHttpWebClient client;
        CallbackRecorder recorder;
        ASSERT_TRUE(client.GetAsync(c.url, L"", &recorder, CallbackRecorder::Done, nullptr));
        ASSERT_TRUE(WaitForDone(recorder));
        PumpPending();
        EXPECT_EQ(recorder.doneCalls, 1);
        EXPECT_EQ(recorder.result, c.result);
        if (c.result != HttpResultOk) {
            EXPECT_EQ(answering.RequestCount(), before);
        } else {
            EXPECT_EQ(client.GetResponseText(), L"proxied");
            ASSERT_EQ(answering.RequestCount(), before + 1);
            EXPECT_EQ(answering.Requests().back().target.compare(0, 7, "http://") == 0, c.absoluteTarget);
        }

        DWORD enabled = 99;
        std::wstring stored;
        EXPECT_TRUE(httptest::ReadDword(kProductKey, L"ProxyEnable", enabled));
        EXPECT_EQ(enabled, c.enabledAfter);
        EXPECT_TRUE(httptest::ReadString(kProductKey, L"ProxyServer", stored));
        EXPECT_EQ(stored, c.serverAfter);
    }
}

TEST_F(HttpClientWinInet, AbortDuringTheProxyRetryLeavesNothingBehind) {
    HttpStandInServer proxy;
    ASSERT_TRUE(proxy.Start());
    HttpScriptedAnswer slow = HttpScriptedAnswer::Text(200, "late");
    slow.delayMs = 1000;
    proxy.SetAnswer("/viaproxy", slow);
    const std::wstring deadProxy = L"127.0.0.1:" + PortText(httptest::ClosedLoopbackPort());
    SetProxies(deadProxy, L"127.0.0.1:" + PortText(proxy.Port()));
    CHttpWebClient client;
    CallbackRecorder recorder;
    const std::wstring unreachable =
        L"http://127.0.0.1:" + PortText(httptest::ClosedLoopbackPort()) + L"/viaproxy";
    ASSERT_TRUE(client.GetAsync(unreachable, L"", &recorder, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(proxy.WaitForRequests(1, kDeadlineMs));  // the retry is under way
    client.Abort(false, CHttpWebClient::kAbortWaitMs);
    EXPECT_EQ(client.Result(), HttpResultAborted);
    PumpPending();
    EXPECT_EQ(recorder.doneCalls, 0);
    std::wstring stored;
    EXPECT_TRUE(httptest::ReadString(kProductKey, L"ProxyServer", stored));
    EXPECT_EQ(stored, deadProxy);  // an aborted retry is no proxy that worked

    // The same client opens fresh handles for the next request.
    SetProxies(L"", L"");
    server_.SetAnswer("/direct", HttpScriptedAnswer::Text(200, "direct"));
    CallbackRecorder next;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/direct"), L"", &next, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(next));
    EXPECT_EQ(next.result, HttpResultOk);
    EXPECT_EQ(client.GetResponseText(), L"direct");
}

TEST_F(HttpClientWinInet, DestroyingAClientWhileItsWorkerIsBusyDeliversNothing) {
    HttpScriptedAnswer slow = HttpScriptedAnswer::Text(200, "late");
    slow.delayMs = 1500;
    server_.SetAnswer("/slow", slow);
    CallbackRecorder recorder;
    {
        CHttpWebClient client;
        ASSERT_TRUE(client.GetAsync(server_.Url(L"/slow"), L"", &recorder, CallbackRecorder::Done, nullptr));
        ASSERT_TRUE(server_.WaitForRequests(1, kDeadlineMs));
    }
    // The worker may outlive its client; whatever it ends with goes nowhere.
    server_.SetAnswer("/text", HttpScriptedAnswer::Text(200, "x"));
    CHttpWebClient other;
    CallbackRecorder next;
    ASSERT_TRUE(other.GetAsync(server_.Url(L"/text"), L"", &next, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return next.doneCalls > 0; }, kDeadlineMs));
    server_.Stop();  // also ends the old worker's wait
    PumpPending();
    EXPECT_EQ(recorder.doneCalls, 0);
    EXPECT_EQ(next.doneCalls, 1);
}

// ---------------------------------------------------------------------------------------------------
// Connection state

DWORD g_reservedSeen = 99;
BOOL g_connectedAnswer = FALSE;

BOOL WINAPI FakeConnectedState(LPDWORD flags, DWORD reserved) {
    g_reservedSeen = reserved;
    if (flags) *flags = g_connectedAnswer ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE;
    return g_connectedAnswer;
}

TEST(HttpClientConnection, ConnectedWhenTheSystemSaysSo) {
    // Wine always reports a LAN connection.
    EXPECT_TRUE(CHttpWebClient::IsInternetConnected());
    EXPECT_EQ(SetInternetGetConnectedStateForTesting(&FakeConnectedState), &InternetGetConnectedState);
    for (BOOL answer : {FALSE, TRUE}) {
        g_connectedAnswer = answer;
        g_reservedSeen = 99;
        EXPECT_EQ(CHttpWebClient::IsInternetConnected(), answer != FALSE);
        EXPECT_EQ(g_reservedSeen, 0u);
    }
    EXPECT_EQ(SetInternetGetConnectedStateForTesting(nullptr), &FakeConnectedState);
    EXPECT_TRUE(CHttpWebClient::IsInternetConnected());
}

// ---------------------------------------------------------------------------------------------------
// Kit transport

class HttpClientKit : public ::testing::Test, public HttpClientFixture {
protected:
    void SetUp() override {
        SelectTransport(true);
        SetProxies(L"", L"");
        ASSERT_TRUE(server_.Start());
    }
};

TEST_F(HttpClientKit, FailingPostIsAttemptedFourTimesWithItsHeadersAndGetOnce) {
    HttpScriptedAnswer drop;
    drop.drop = HttpScriptedAnswer::Drop::BeforeAnswer;
    server_.SetAnswer("/fail", drop);
    CHttpWebClient client;
    client.SetHeader(L"Content-Type", L"application/x-www-form-urlencoded");
    CallbackRecorder post;
    ASSERT_TRUE(client.PostTextAsync(server_.Url(L"/fail"), "body", &post, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(post));
    EXPECT_EQ(post.result, HttpResultSendFailed);
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.body, "body");
        EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    }

    EXPECT_FALSE(client.Post(server_.Url(L"/fail"), "x", 1));
    EXPECT_EQ(client.Result(), HttpResultSendFailed);
    EXPECT_EQ(server_.RequestCount(), 8u);

    CallbackRecorder get;
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/fail"), L"", &get, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(get));
    EXPECT_EQ(get.result, HttpResultSendFailed);
    EXPECT_EQ(server_.RequestCount(), 9u);
}

TEST_F(HttpClientKit, TimeoutBelowOneSecondStillEndsTheRequest) {
    HttpScriptedAnswer never;
    never.delayMs = HttpScriptedAnswer::kNeverAnswer;
    server_.SetAnswer("/never", never);
    CHttpWebClient client;
    client.SetTimeout(300);
    CallbackRecorder recorder;
    const DWORD start = GetTickCount();
    ASSERT_TRUE(client.GetAsync(server_.Url(L"/never"), L"", &recorder, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(recorder, 8000));
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_EQ(recorder.result, HttpResultSendFailed);
    EXPECT_GE(elapsed, 900u);  // whole seconds: one, not 0.3
    server_.Stop();
}

TEST_F(HttpClientKit, UsesTheBrowsersProxy) {
    server_.SetAnswer("/kitproxy", HttpScriptedAnswer::Text(200, "via browser proxy"));
    SetProxies(L"", L"127.0.0.1:" + PortText(server_.Port()));
    CHttpWebClient client;
    CallbackRecorder recorder;
    const std::wstring unreachable = L"http://127.0.0.1:" + PortText(httptest::ClosedLoopbackPort()) + L"/kitproxy";
    ASSERT_TRUE(client.GetAsync(unreachable, L"", &recorder, CallbackRecorder::Done, nullptr));
    ASSERT_TRUE(WaitForDone(recorder));
    EXPECT_EQ(recorder.result, HttpResultOk);
    EXPECT_EQ(client.GetResponseText(), L"via browser proxy");
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].target.compare(0, 7, "http://"), 0);
}

}  // namespace
