#include "common/statistics/StatisticsClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testing/statobserver/StatObserver.h"

namespace {

using pl::AddStatistic;
using pl::AddStatisticF;
using pl::kStatisticSendTimeoutMs;

ULONGLONG SecondsOf(const SYSTEMTIME& time) {
    FILETIME file;
    SystemTimeToFileTime(&time, &file);
    ULARGE_INTEGER value;
    value.LowPart = file.dwLowDateTime;
    value.HighPart = file.dwHighDateTime;
    return value.QuadPart / 10000000ULL;
}

std::string Ansi(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], bytes, nullptr, nullptr);
    return out;
}

class StatisticsClient : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(observer_.Window(), nullptr); }
    StatObserver observer_;
};

TEST_F(StatisticsClient, RecordCarriesEventAndUtcTimeWithItsZeroByte) {
    SYSTEMTIME before;
    GetSystemTime(&before);
    AddStatistic(L"UserAccept");
    SYSTEMTIME after;
    GetSystemTime(&after);
    ASSERT_TRUE(observer_.WaitForRecords(1, 5000));

    const std::string packet = observer_.Packets().at(0);
    ASSERT_FALSE(packet.empty());
    EXPECT_EQ(packet.back(), '\0');  // cbData is the record's length plus its 0 byte
    const std::string record = packet.substr(0, packet.size() - 1);
    ASSERT_EQ(record.find('\0'), std::string::npos);

    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    ASSERT_EQ(std::sscanf(record.c_str(), "UserAccept<%2d/%2d/%4d %2d:%2d:%2d%c", &day, &month, &year, &hour,
                          &minute, &second, &tail),
              7)
        << record;
    EXPECT_EQ(tail, '>');
    EXPECT_EQ(record.size(), std::string("UserAccept<dd/mm/yyyy hh:mm:ss>").size()) << "two-digit fields";
    SYSTEMTIME stamped = {};
    stamped.wYear = static_cast<WORD>(year);
    stamped.wMonth = static_cast<WORD>(month);
    stamped.wDay = static_cast<WORD>(day);
    stamped.wHour = static_cast<WORD>(hour);
    stamped.wMinute = static_cast<WORD>(minute);
    stamped.wSecond = static_cast<WORD>(second);
    EXPECT_GE(SecondsOf(stamped), SecondsOf(before));
    EXPECT_LE(SecondsOf(stamped), SecondsOf(after));
}

TEST_F(StatisticsClient, FormattedEventsUseWideConventionsAndAreCutAt511) {
    AddStatisticF(L"WindowOpen:%d sec", 12);
    AddStatisticF(L"Profile:%s", L"General");
    AddStatisticF(L"Key:%S", "F9");
    AddStatisticF(L"%s", std::wstring(600, L'w').c_str());
    ASSERT_TRUE(observer_.WaitForRecords(4, 5000));
    const std::vector<std::string> events = observer_.Events();
    EXPECT_EQ(events.at(0), "WindowOpen:12 sec");
    EXPECT_EQ(events.at(1), "Profile:General");
    EXPECT_EQ(events.at(2), "Key:F9");
    EXPECT_EQ(events.at(3), std::string(511, 'w'));
}

TEST_F(StatisticsClient, NonAsciiEventTravelsInTheAnsiCodePage) {
    const std::wstring event = L"Dictionary:caf\u00E9";
    AddStatistic(event.c_str());
    ASSERT_TRUE(observer_.WaitForRecords(1, 5000));
    const std::string received = observer_.Events().at(0);
    EXPECT_EQ(received, Ansi(event));
    EXPECT_EQ(received.find("\xC3\xA9"), std::string::npos) << "not UTF-8";
    if (GetACP() == 1252) {
        EXPECT_EQ(received, "Dictionary:caf\xE9");
    }
}

DWORD WINAPI SendOneStatistic(void*) {
    AddStatistic(L"Selection:Yes");
    return 0;
}

// A sender inside someone else's application must not freeze it while the resident program does
// not answer.
TEST_F(StatisticsClient, BusyManagerDoesNotHoldTheSender) {
    observer_.Hold();
    const DWORD start = GetTickCount();
    HANDLE sender = CreateThread(nullptr, 0, &SendOneStatistic, nullptr, 0, nullptr);
    ASSERT_NE(sender, nullptr);
    const DWORD wait = WaitForSingleObject(sender, kStatisticSendTimeoutMs + 4000);
    const DWORD elapsed = GetTickCount() - start;
    observer_.Release();
    if (wait != WAIT_OBJECT_0) WaitForSingleObject(sender, 20000);
    CloseHandle(sender);
    EXPECT_EQ(wait, WAIT_OBJECT_0) << "the sender waited for the busy manager";
    EXPECT_GE(elapsed + 100, kStatisticSendTimeoutMs) << "the sender did wait for an answer first";
}

}  // namespace
