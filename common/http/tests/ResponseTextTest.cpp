// The answer is converted from the ANSI code page as one text. This program runs under a
// double-byte code page (932; Wine takes it from the locale the process starts with, which the build
// sets for this test), where a character cut between two reads would come out wrong.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/http/HttpWebClient.h"
#include "common/http/tests/HttpClientTestSupport.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "testing/httpserver/HttpStandInServer.h"

namespace {

using pl::CHttpWebClient;
using pl::HttpResultOk;
using pl::kDebugKey;
using pl::kProductKey;

using pltest::HttpScriptedAnswer;

TEST(HttpResponseText, MultiByteCharacterAcrossReadsComesOutWhole) {
    ASSERT_EQ(GetACP(), 932u) << "start this program under a Japanese locale (LC_ALL=ja_JP.UTF-8)";
    // "Nihongo" in Shift-JIS: three double-byte characters, the first one beginning on the last byte
    // of the client's 10240-byte read buffer, and chunk boundaries inside the other two.
    const std::string filler(10239, 'a');
    const std::string body = filler + "\x93\xFA\x96\x7B\x8C\xEA" + "z";
    const std::wstring expected = std::wstring(filler.begin(), filler.end()) + L"\u65E5\u672C\u8A9E" + L"z";
    ASSERT_EQ(pl::NarrowToWide(body), expected);

    const struct {
        bool kit;
        HttpScriptedAnswer::Framing framing;
    } cases[] = {
        {false, HttpScriptedAnswer::Framing::ContentLength},
        {false, HttpScriptedAnswer::Framing::Chunked},
        {true, HttpScriptedAnswer::Framing::Chunked},
    };
    pltest::HttpStandInServer server;
    ASSERT_TRUE(server.Start());
    httptest::ScopedRegistryValue noProxy(HKEY_CURRENT_USER, kProductKey, L"ProxyEnable", 0u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kit);
        httptest::ScopedRegistryValue transport(HKEY_CURRENT_USER, kDebugKey, L"UseChilkat", c.kit ? 1u : 0u);
        HttpScriptedAnswer answer = HttpScriptedAnswer::Text(200, body);
        answer.framing = c.framing;
        answer.splits = {10240, 10242, 10245};
        server.SetAnswer("/sjis", answer);
        CHttpWebClient client;
        httptest::CallbackRecorder recorder;
        ASSERT_TRUE(client.GetAsync(server.Url(L"/sjis"), L"", &recorder, httptest::CallbackRecorder::Done, nullptr));
        ASSERT_TRUE(httptest::PumpUntil([&] { return recorder.doneCalls > 0; }, 15000));
        EXPECT_EQ(recorder.result, HttpResultOk);
        EXPECT_TRUE(client.GetResponseText() == expected);
    }
}

}  // namespace
