// The logging client against real "PLLOGGER" windows: one in this process (the observer, on a thread
// of its own), records sent from another process, and a viewer that has stopped taking messages.
#include "common/services/Log.h"

#include <gtest/gtest.h>

#include "common/core/LogRecord.h"
#include "common/services/tests/TestSupport.h"
#include "testing/logobserver/LogObserver.h"

namespace {

using pl::LogDebug;
using pl::LogDocument;
using pl::LogError;
using pl::LogGui;
using pl::LogHook;
using pl::LogInfo;
using pl::LogLogic;
using pl::LogMessage;
using pl::LogTray;
using pl::LogWarning;

using pltest::PeerProcess;

const DWORD kWaitMs = 10000;

std::vector<BYTE> ExpectedPacket(const ObservedLogRecord& r) {
    pl::CivilTime time;
    pl::ParseRecordTime(std::u16string(r.time.begin(), r.time.end()), time);
    const std::u16string text = pl::BuildLogRecord(r.severity, r.category, r.processId, r.threadId, time,
                                                   std::u16string(r.message.begin(), r.message.end()));
    std::vector<BYTE> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Seconds between the record's UTC time and now.
LONGLONG SecondsFromNow(const std::wstring& recordTime) {
    pl::CivilTime t;
    if (!pl::ParseRecordTime(std::u16string(recordTime.begin(), recordTime.end()), t)) return 1LL << 40;
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(t.year);
    st.wMonth = static_cast<WORD>(t.month);
    st.wDay = static_cast<WORD>(t.day);
    st.wHour = static_cast<WORD>(t.hour);
    st.wMinute = static_cast<WORD>(t.minute);
    st.wSecond = static_cast<WORD>(t.second);
    FILETIME recordFileTime, nowFileTime;
    SystemTimeToFileTime(&st, &recordFileTime);
    GetSystemTimeAsFileTime(&nowFileTime);
    ULARGE_INTEGER a, b;
    a.LowPart = recordFileTime.dwLowDateTime;
    a.HighPart = recordFileTime.dwHighDateTime;
    b.LowPart = nowFileTime.dwLowDateTime;
    b.HighPart = nowFileTime.dwHighDateTime;
    const LONGLONG diff = static_cast<LONGLONG>(b.QuadPart) - static_cast<LONGLONG>(a.QuadPart);
    return (diff < 0 ? -diff : diff) / 10000000;
}

// A peer whose main thread waits for Resume, so the test knows its thread before it sends.
pltest::PeerOptions HiddenAndSuspended() {
    pltest::PeerOptions options;
    options.showWindow = SW_HIDE;
    options.suspended = true;
    return options;
}

std::wstring LogTool() { return pltest::TestBinFolder() + L"pl_logtool.exe"; }

TEST(LogMessage, WithoutViewerReturnsFalseAndFormatsNothing) {
    ASSERT_EQ(FindWindowW(L"PLLOGGER", nullptr), nullptr) << "another log viewer is running";
    EXPECT_FALSE(LogMessage(LogInfo, LogLogic, L"no viewer %d", 1));
    // Formatting this argument would fault: without a viewer the format is never expanded.
    EXPECT_FALSE(LogMessage(LogError, LogGui, L"%s", reinterpret_cast<const wchar_t*>(1)));
}

TEST(LogMessage, ViewerIsLookedUpAgainAtEveryCall) {
    {
        LogObserver observer(GetCurrentProcessId());
        ASSERT_TRUE(observer.IsRunning());
        EXPECT_TRUE(LogMessage(LogInfo, LogTray, L"while the viewer runs"));
        EXPECT_TRUE(observer.WaitForMessage(L"while the viewer runs", kWaitMs));
    }
    EXPECT_FALSE(LogMessage(LogInfo, LogTray, L"after it closed"));
}

TEST(LogMessage, RecordCarriesFieldsOfThisThreadAndFormattedMessage) {
    LogObserver observer(GetCurrentProcessId());
    ASSERT_TRUE(observer.IsRunning());
    ASSERT_TRUE(LogMessage(LogWarning, LogDocument, L"[%s] Async %s finished after %d seconds", L"Proxy", L"check", 3));

    ObservedLogRecord r;
    ASSERT_TRUE(observer.WaitForMessageContaining(L"finished after", kWaitMs, &r));
    EXPECT_EQ(r.message, L"[Proxy] Async check finished after 3 seconds");
    EXPECT_EQ(r.severity, 2);
    EXPECT_EQ(r.category, 9);  // shown by the viewer as "NOT RECOGNIZED"
    EXPECT_EQ(r.processId, GetCurrentProcessId());
    EXPECT_EQ(r.threadId, GetCurrentThreadId());
    EXPECT_LE(SecondsFromNow(r.time), 120) << "the time is UTC, now";
    EXPECT_EQ(r.wParam, 0u);
    EXPECT_EQ(r.bytes, ExpectedPacket(r));
}

TEST(LogMessage, LongMessageArrivesCutAt511AndCommasArriveWhole) {
    LogObserver observer(GetCurrentProcessId());
    ASSERT_TRUE(observer.IsRunning());

    const std::wstring longText = L"long:" + std::wstring(595, L'm');  // 600 characters
    ASSERT_TRUE(LogMessage(LogDebug, LogLogic, L"%s", longText.c_str()));
    ObservedLogRecord cut;
    ASSERT_TRUE(observer.WaitForMessageContaining(L"long:", kWaitMs, &cut));
    EXPECT_EQ(cut.message, longText.substr(0, 511));
    EXPECT_EQ(cut.bytes, ExpectedPacket(cut));

    ASSERT_TRUE(LogMessage(LogDebug, LogLogic, L"commas: %s", L"a, b,,c,"));
    ObservedLogRecord commas;
    ASSERT_TRUE(observer.WaitForMessageContaining(L"commas:", kWaitMs, &commas));
    EXPECT_EQ(commas.message, L"commas: a, b,,c,");
    EXPECT_EQ(commas.time.find(L','), std::wstring::npos);
}

TEST(LogMessage, RecordsOfOneThreadArriveInOrder) {
    LogObserver observer(GetCurrentProcessId());
    ASSERT_TRUE(observer.IsRunning());
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(LogMessage(LogInfo, LogHook, L"ordered %d", i));
    ASSERT_TRUE(observer.WaitForCount(50, kWaitMs));
    const auto records = observer.Records();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(records[i].message, L"ordered " + std::to_wstring(i));
}

TEST(LogMessage, RecordsFromAnotherProcessArriveByteExact) {
    LogObserver observer;
    ASSERT_TRUE(observer.IsRunning());
    const std::wstring message = L"from the peer, with, commas \u00e9";
    PeerProcess peer;
    ASSERT_TRUE(peer.Start(LogTool(), L"send 3 8 2 \"" + message + L"\"", HiddenAndSuspended()));
    observer.FilterProcess(peer.ProcessId());
    observer.Clear();  // what other processes sent before the filter; the peer has not run yet
    peer.Resume();
    ASSERT_EQ(peer.Wait(kWaitMs, pltest::PeerWait::Blocking), 0) << "every call of the peer found the viewer";
    ASSERT_TRUE(observer.WaitForCount(2, kWaitMs));

    for (const auto& r : observer.Records()) {
        EXPECT_EQ(r.severity, 3);
        EXPECT_EQ(r.category, 8);
        EXPECT_EQ(r.processId, peer.ProcessId());
        EXPECT_EQ(r.threadId, peer.MainThreadId());
        EXPECT_EQ(r.message, message);
        EXPECT_EQ(r.bytes, ExpectedPacket(r));
        EXPECT_EQ(r.bytes.size(), 2 * (std::wstring(L"3,8,").size() + std::to_wstring(r.processId).size() + 1 +
                                       std::to_wstring(r.threadId).size() + 1 + 19 + 1 + message.size() + 1));
    }
}

TEST(LogMessage, MessageFromAnotherProcessIsCutAt511) {
    LogObserver observer;
    ASSERT_TRUE(observer.IsRunning());
    const std::wstring longText = L"peer:" + std::wstring(595, L'p');
    PeerProcess peer;
    ASSERT_TRUE(peer.Start(LogTool(), L"send 0 6 1 " + longText, HiddenAndSuspended()));
    observer.FilterProcess(peer.ProcessId());
    observer.Clear();  // what other processes sent before the filter; the peer has not run yet
    peer.Resume();
    ASSERT_EQ(peer.Wait(kWaitMs, pltest::PeerWait::Blocking), 0);
    ObservedLogRecord r;
    ASSERT_TRUE(observer.WaitForMessageContaining(L"peer:", kWaitMs, &r));
    EXPECT_EQ(r.message, longText.substr(0, 511));
    EXPECT_EQ(r.bytes, ExpectedPacket(r));
}

TEST(LogMessage, HungViewerDoesNotFreezeTheSender) {
    const std::wstring readyName = testsupport::UniqueName(L"pl-hung-ready");
    const std::wstring quitName = testsupport::UniqueName(L"pl-hung-quit");
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, quitName.c_str());
    PeerProcess viewer;
    ASSERT_TRUE(viewer.Start(LogTool(), L"hang " + readyName + L" " + quitName));
    HANDLE waits[2] = {ready, viewer.Handle()};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, kWaitMs), WAIT_OBJECT_0) << "the hung viewer did not start";

    for (int i = 0; i < 3; ++i) {
        const DWORD start = GetTickCount();
        EXPECT_TRUE(LogMessage(LogError, LogHook, L"to a viewer that never answers %d", i));
        EXPECT_LT(GetTickCount() - start, 3000u) << "call " << i;
    }
    SetEvent(quit);
    EXPECT_EQ(viewer.Wait(kWaitMs, pltest::PeerWait::Blocking), 0);
    CloseHandle(ready);
    CloseHandle(quit);
}

TEST(LogObserver, RefusesPacketsThatAreNotRecords) {
    LogObserver observer(3);  // the process id of the record below: real processes' records stay out
    ASSERT_TRUE(observer.IsRunning());
    const wchar_t unterminated[] = {L'1', L',', L'2', L',', L'3', L',', L'4', L',', L'x', L','};
    const std::u16string good = u"1,2,3,4,05/03/2011 14:07:09,ok";
    struct Packet {
        ULONG_PTR kind;
        const void* data;
        DWORD size;
    };
    const Packet packets[] = {
        {0x1234, unterminated, sizeof(unterminated)},
        {0x5678, good.c_str(), static_cast<DWORD>((good.size() + 1) * 2)},  // another kind
        {0x1234, good.c_str(), static_cast<DWORD>(good.size() * 2)},        // cbData without the NUL
        {0x1234, nullptr, 0},
    };
    for (const auto& p : packets) {
        COPYDATASTRUCT data = {p.kind, p.size, const_cast<void*>(p.data)};
        SendMessageW(observer.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }
    EXPECT_EQ(observer.RejectedCount(), 4u);
    EXPECT_TRUE(observer.Records().empty());

    COPYDATASTRUCT data = {0x1234, static_cast<DWORD>((good.size() + 1) * 2), const_cast<char16_t*>(good.c_str())};
    SendMessageW(observer.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    ASSERT_EQ(observer.Records().size(), 1u);
    EXPECT_EQ(observer.Records()[0].message, L"ok");
}

}  // namespace
