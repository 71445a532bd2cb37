// The answer is converted from the ANSI code page as one text. Wine takes the code page from the
// locale a process starts with, so the check runs in a child of this program started under a
// double-byte code page (932), where a character cut between two reads would come out wrong.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/http/AnsiText.h"
#include "common/http/HttpWebClient.h"
#include "common/http/tests/HttpClientTestSupport.h"
#include "common/services/Registry.h"
#include "testing/httpserver/HttpStandInServer.h"

namespace {

using pltest::HttpScriptedAnswer;

const wchar_t kChildMark[] = L"PL_HTTP_CODEPAGE_CHILD";

// Runs one test of this program in a child process under code page 932; true when it passed.
bool RunUnderCodePage932(const char* testName) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=";
    for (const char* p = testName; *p; ++p) command.push_back(static_cast<wchar_t>(*p));
    SetEnvironmentVariableW(L"LC_ALL", L"ja_JP.UTF-8");
    SetEnvironmentVariableW(L"LANG", L"ja_JP.UTF-8");
    SetEnvironmentVariableW(kChildMark, L"1");
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessW(exe, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(kChildMark, nullptr);
    SetEnvironmentVariableW(L"LC_ALL", nullptr);
    SetEnvironmentVariableW(L"LANG", nullptr);
    if (!started) return false;
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

bool IsChild() { return GetEnvironmentVariableW(kChildMark, nullptr, 0) != 0; }

TEST(HttpResponseText, MultiByteCharacterAcrossReadsComesOutWhole) {
    if (GetACP() != 932) {
        ASSERT_FALSE(IsChild()) << "code page 932 could not be set for the child";
        EXPECT_TRUE(RunUnderCodePage932("HttpResponseText.MultiByteCharacterAcrossReadsComesOutWhole"));
        return;
    }
    // "Nihongo" in Shift-JIS: three double-byte characters, the first one beginning on the last byte
    // of the client's 10240-byte read buffer, and chunk boundaries inside the other two.
    const std::string filler(10239, 'a');
    const std::string body = filler + "\x93\xFA\x96\x7B\x8C\xEA" + "z";
    const std::wstring expected = std::wstring(filler.begin(), filler.end()) + L"\u65E5\u672C\u8A9E" + L"z";
    ASSERT_EQ(NarrowToWide(body), expected);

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
    httptest::ScopedRegistryValue noProxy(kProductKey, L"ProxyEnable", 0u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kit);
        httptest::ScopedRegistryValue transport(kDebugKey, L"UseChilkat", c.kit ? 1u : 0u);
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
