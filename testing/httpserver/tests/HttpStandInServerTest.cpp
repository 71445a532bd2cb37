// The stand-in server against a real client (WinINet): what the tests of the HTTP client rely on.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/httpserver/HttpStandInServer.h"

namespace pltest {
namespace {

struct Fetched {
    bool sent = false;
    DWORD status = 0;
    std::string body;
    bool readFailed = false;
};

Fetched Fetch(unsigned short port, const wchar_t* verb, const wchar_t* object, const std::string& body,
              const wchar_t* headers) {
    Fetched fetched;
    HINTERNET session = InternetOpenW(L"test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectW(session, L"127.0.0.1", port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestW(connection, verb, object, nullptr, nullptr, nullptr,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    fetched.sent = HttpSendRequestW(request, headers, headers ? static_cast<DWORD>(-1) : 0,
                                    body.empty() ? nullptr : const_cast<char*>(body.data()),
                                    static_cast<DWORD>(body.size())) != FALSE;
    if (fetched.sent) {
        DWORD size = sizeof(fetched.status);
        HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &fetched.status, &size, nullptr);
        char buffer[4096];
        DWORD read = 0;
        for (;;) {
            if (!InternetReadFile(request, buffer, sizeof(buffer), &read)) {
                fetched.readFailed = true;
                break;
            }
            if (read == 0) break;
            fetched.body.append(buffer, read);
        }
    }
    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
    return fetched;
}

TEST(HttpStandInServer, ServesScriptedAnswersAndRecordsRequests) {
    HttpStandInServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_NE(server.Port(), 0);

    HttpScriptedAnswer chunked = HttpScriptedAnswer::Text(200, "first-second-third");
    chunked.framing = HttpScriptedAnswer::Framing::Chunked;
    chunked.splits = {6, 13};
    chunked.headers.push_back({"X-Answer", "yes"});
    server.SetAnswer("/chunked", chunked);
    HttpScriptedAnswer dropped = HttpScriptedAnswer::Text(200, "0123456789");
    dropped.drop = HttpScriptedAnswer::Drop::InBody;
    dropped.dropAfterBodyBytes = 4;
    server.SetAnswer("/dropped", dropped);
    server.SetAnswer("/plain", HttpScriptedAnswer::Text(503, "busy"));

    const Fetched got = Fetch(server.Port(), L"POST", L"/chunked?a=1&b=2", "payload", L"X-Test: 42\r\n");
    ASSERT_TRUE(got.sent);
    EXPECT_EQ(got.status, 200u);
    EXPECT_EQ(got.body, "first-second-third");

    const Fetched status = Fetch(server.Port(), L"GET", L"/plain", "", nullptr);
    EXPECT_EQ(status.status, 503u);
    EXPECT_EQ(status.body, "busy");

    const Fetched missing = Fetch(server.Port(), L"GET", L"/nothing-here", "", nullptr);
    EXPECT_EQ(missing.status, 404u);

    const Fetched cut = Fetch(server.Port(), L"GET", L"/dropped", "", nullptr);
    EXPECT_EQ(cut.body, "0123");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/chunked?a=1&b=2");
    EXPECT_EQ(requests[0].path, "/chunked");
    EXPECT_EQ(requests[0].query, "a=1&b=2");
    EXPECT_EQ(requests[0].Header("x-test"), "42");
    EXPECT_EQ(requests[0].body, "payload");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[3].path, "/dropped");
    server.Stop();
}

TEST(HttpStandInServer, StopEndsAnAnswerHeldBack) {
    HttpStandInServer server;
    ASSERT_TRUE(server.Start());
    HttpScriptedAnswer never;
    never.delayMs = HttpScriptedAnswer::kNeverAnswer;
    server.SetAnswer("/never", never);
    server.SetHandler([&](const HttpRecordedRequest& request) {
        return request.path == "/echo" ? HttpScriptedAnswer::Text(200, request.body) : never;
    });

    const Fetched echo = Fetch(server.Port(), L"POST", L"/echo", "hello", nullptr);
    EXPECT_EQ(echo.body, "hello");

    struct Call {
        unsigned short port;
        Fetched result;
        static DWORD WINAPI Run(void* p) {
            Call* call = static_cast<Call*>(p);
            call->result = Fetch(call->port, L"GET", L"/never", "", nullptr);
            return 0;
        }
    } call{server.Port(), {}};
    HANDLE thread = CreateThread(nullptr, 0, &Call::Run, &call, 0, nullptr);
    ASSERT_TRUE(server.WaitForRequests(2, 10000));
    const DWORD start = GetTickCount();
    server.Stop();
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_NE(call.result.status, 200u);
}

}  // namespace
}  // namespace pltest
