#include "common/statistics/PZStatisticsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/services/Log.h"
#include "common/statistics/StatisticsClient.h"
#include "common/statistics/tests/StatisticsTestSupport.h"
#include "testing/support/Here.h"

namespace {

using pl::AddStatistic;
using pl::LogError;
using pl::LogInfo;
using pl::LogWarning;
using pl::PZStatisticsManager;
using pl::StatisticsEnvironment;
using pl::StatisticsUploader;

std::string Lines(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& r : records) out += r + '\n';
    return out;
}

std::vector<std::string> Numbered(const std::string& prefix, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(prefix + std::to_string(i) + "<01/02/2026 03:04:05>");
    return out;
}

// Lines of the file that begin with the prefix; -1 when the file does not end with a line feed.
int CountLinesStartingWith(const std::string& file, const std::string& prefix) {
    if (!file.empty() && file.back() != '\n') return -1;
    int count = 0;
    for (size_t at = 0; at < file.size(); at = file.find('\n', at) + 1) {
        if (file.compare(at, prefix.size(), prefix) == 0) ++count;
    }
    return count;
}

class StatisticsManager : public ::testing::Test {
protected:
    StatisticsManager() {
        environment_->folder = folder_.Path();
        environment_->settings.server = L"http://127.0.0.1:9";
        environment_->settings.userId = L"user 1&2";
        environment_->settings.distId = 3;
        environment_->settings.version = L"1.00.6033.0";
        environment_->settings.timeoutMs = 2500;
        manager_.reset(new PZStatisticsManager(std::unique_ptr<StatisticsUploader>(new FakeUploader(upload_)),
                                               std::unique_ptr<StatisticsEnvironment>(new TestEnvironment(environment_))));
    }

    void SetUp() override { ASSERT_NE(manager_->Window(), nullptr); }

    LRESULT Send(const std::string& record) { return SendStatisticPacket(manager_->Window(), record + '\0'); }
    void SendAll(const std::vector<std::string>& records) {
        for (const std::string& r : records) ASSERT_EQ(Send(r), 1);
    }
    std::wstring StatPath() const { return folder_.Path() + L"stat.log"; }
    std::string StatFile() const { return ReadWholeFile(StatPath()); }

    // Upload, then the server's answer.
    void UploadAndAnswer_(pltest::Here here, int result, const std::wstring& response) {
        PL_TRACE_HERE(here);
        ASSERT_TRUE(manager_->Upload());
        ASSERT_TRUE(upload_->done);
        auto done = upload_->done;
        upload_->done = nullptr;
        done(result, response);
    }
#define UploadAndAnswer(...) UploadAndAnswer_(PL_HERE, __VA_ARGS__)

    ScratchFolder folder_;
    std::shared_ptr<TestEnvironmentState> environment_ = std::make_shared<TestEnvironmentState>();
    std::shared_ptr<FakeUploadState> upload_ = std::make_shared<FakeUploadState>();
    LogObserver log_{GetCurrentProcessId()};
    std::unique_ptr<PZStatisticsManager> manager_;
};

TEST_F(StatisticsManager, NineRecordsWaitTheTenthWritesAllAndEachFurtherAtOnce) {
    const std::vector<std::string> records = Numbered("Undo", 1, 12);
    EXPECT_TRUE(manager_->Flush()) << "nothing to write is no failure";
    EXPECT_FALSE(FileExists(StatPath()));
    SendAll(std::vector<std::string>(records.begin(), records.begin() + 9));
    EXPECT_FALSE(FileExists(StatPath()));
    EXPECT_EQ(manager_->BufferedRecordCount(), 9u);

    ASSERT_EQ(Send(records[9]), 1);
    EXPECT_EQ(StatFile(), Lines(std::vector<std::string>(records.begin(), records.begin() + 10)));
    EXPECT_EQ(manager_->BufferedRecordCount(), 0u);

    ASSERT_EQ(Send(records[10]), 1);
    EXPECT_EQ(StatFile(), Lines(std::vector<std::string>(records.begin(), records.begin() + 11)));
    ASSERT_EQ(Send(records[11]), 1);
    EXPECT_EQ(StatFile(), Lines(records));
}

TEST_F(StatisticsManager, TakesOnlyStatisticPacketsAndReadsThemWithinTheirSize) {
    EXPECT_EQ(SendStatisticPacket(manager_->Window(), std::string("Undo<>\0", 7), 0x1235), 0);
    EXPECT_EQ(manager_->BufferedRecordCount(), 0u);
    // No 0 byte inside cbData: the record stops at cbData; bytes after a 0 byte are not part of it.
    EXPECT_EQ(SendStatisticPacket(manager_->Window(), "Redo<>"), 1);
    EXPECT_EQ(SendStatisticPacket(manager_->Window(), std::string("Grammar:2<>\0junk", 16)), 1);
    EXPECT_EQ(manager_->BufferedRecordCount(), 2u);
    ASSERT_TRUE(manager_->Flush());
    EXPECT_EQ(StatFile(), "Redo<>\nGrammar:2<>\n");
    // Other messages go to the default procedure.
    EXPECT_EQ(SendMessageW(manager_->Window(), WM_USER + 1, 0, 0), 0);
}

TEST_F(StatisticsManager, RecordsWaitWhileTheFileIsHeldAndArrivalsPastFiftyAreDropped) {
    HANDLE held = CreateFileW(StatPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::vector<std::string> records = Numbered("Spell:", 1, 60);
    SendAll(records);
    EXPECT_EQ(manager_->BufferedRecordCount(), 50u);
    EXPECT_FALSE(manager_->Flush());
    CloseHandle(held);

    EXPECT_TRUE(manager_->Flush());
    EXPECT_EQ(StatFile(), Lines(std::vector<std::string>(records.begin(), records.begin() + 50)));
}

TEST_F(StatisticsManager, RecordsWaitWithoutADataFolder) {
    environment_->folder.clear();
    const std::vector<std::string> records = Numbered("Enrich:", 1, 12);
    SendAll(records);
    EXPECT_FALSE(manager_->Flush());
    EXPECT_EQ(manager_->BufferedRecordCount(), 12u);
    EXPECT_FALSE(manager_->Upload());

    environment_->folder = folder_.Path();
    EXPECT_TRUE(manager_->Flush());
    EXPECT_EQ(StatFile(), Lines(records));
}

TEST_F(StatisticsManager, FileAtItsSizeLimitTakesNoMoreAndTheBufferIsDiscarded) {
    struct Case {
        size_t size;
        bool written;
    } cases[] = {{99999, true}, {100000, false}, {150000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string existing(c.size, 'x');
        WriteWholeFile(StatPath(), existing);
        const std::vector<std::string> records = Numbered("TextSize:", 1, 10);
        SendAll(records);
        EXPECT_EQ(manager_->BufferedRecordCount(), 0u);
        const std::wstring sizeError =
            L"Failed to flush statistics - file size exceeds limit (" + std::to_wstring(c.size) + L" bytes)!";
        if (c.written) {
            EXPECT_EQ(StatFile(), existing + Lines(records));
            EXPECT_FALSE(LoggedStatistics(log_, LogError, sizeError));
        } else {
            EXPECT_EQ(StatFile(), existing);
            EXPECT_TRUE(LoggedStatistics(log_, LogError, sizeError));
        }
    }
}

TEST_F(StatisticsManager, OversizedRecordIsDroppedAndCannotGrowTheFile) {
    ASSERT_EQ(Send(std::string(1000000, 'o')), 1);
    const std::vector<std::string> records = Numbered("Dword", 1, 10);
    SendAll(records);
    EXPECT_EQ(StatFile(), Lines(records));
    EXPECT_TRUE(LoggedStatistics(log_, LogWarning, L"Dropped a statistic record of 1000001 bytes!"));
}

TEST_F(StatisticsManager, UploadPostsTheFileWithLineFeedsAsPercentAndAnEncodedQuery) {
    WriteWholeFile(StatPath(), "texit<20/12/2026 06:17:58>\nKey:a b&c=d+e<20/12/2026 06:18:00>\n");
    ASSERT_TRUE(manager_->Upload());
    EXPECT_EQ(upload_->posts, 1);
    EXPECT_EQ(upload_->body, "txtrack=texit<20/12/2026 06:17:58>%Key:a b&c=d+e<20/12/2026 06:18:00>%");
    EXPECT_EQ(upload_->url, L"http://127.0.0.1:9/stats.php?id=user+1%262&dist=3&version=1.00.6033.0");
    EXPECT_EQ(upload_->timeoutMs, 2500);
    EXPECT_TRUE(LoggedStatistics(log_, LogInfo,
                                 L"Sending " + std::to_wstring(upload_->body.size()) + L" statistic chars to server..."));
}

TEST_F(StatisticsManager, UploadConvertsTheFileThroughTheAnsiCodePage) {
    // One character of the code page's upper half, as the client wrote it.
    char upper[2] = {};
    const wchar_t eAcute = L'\u00E9';
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, &eAcute, 1, upper, 2, nullptr, nullptr), 1);
    WriteWholeFile(StatPath(), std::string("Dictionary:caf") + upper[0] + "<>\n");
    ASSERT_TRUE(manager_->Upload());
    EXPECT_EQ(upload_->body, std::string("txtrack=Dictionary:caf") + upper[0] + "<>%");
}

TEST_F(StatisticsManager, NothingToUploadWithoutAFileOrWithAnEmptyOne) {
    EXPECT_FALSE(manager_->Upload());
    WriteWholeFile(StatPath(), "");
    EXPECT_FALSE(manager_->Upload());
    EXPECT_EQ(upload_->posts, 0);
}

TEST_F(StatisticsManager, UploadThatCannotStartIsReportedAsFailure) {
    WriteWholeFile(StatPath(), "Undo<>\n");
    upload_->accept = false;
    EXPECT_FALSE(manager_->Upload());
    EXPECT_EQ(StatFile(), "Undo<>\n");
}

TEST_F(StatisticsManager, OnlyAnAnswerStartingWithOneRemovesTheFile) {
    struct Case {
        int result;
        std::wstring response;
        bool removed;
        bool logged;
    } cases[] = {
        {0, L"1", true, false},  {0, L"1 stored", true, false}, {0, L"0", false, true},
        {0, L"", false, true},   {0, L" 1", false, true},       {2, L"1", false, false},
        {8, L"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        SCOPED_TRACE(std::string(c.response.begin(), c.response.end()));
        WriteWholeFile(StatPath(), "Redo<>\n");
        const size_t logLines = LoggedMessages(log_).size();
        UploadAndAnswer(c.result, c.response);
        EXPECT_EQ(FileExists(StatPath()), !c.removed);
        const std::wstring failure = L"Failed to upload statistics! Server response: '" + c.response + L"'";
        const std::vector<std::wstring> lines = LoggedMessages(log_);
        ASSERT_GE(lines.size(), logLines + 1);
        EXPECT_EQ(lines[logLines], L"Sending 15 statistic chars to server...");
        if (c.logged) {
            ASSERT_EQ(lines.size(), logLines + 2);
            EXPECT_EQ(lines[logLines + 1], failure);
            EXPECT_TRUE(LoggedStatistics(log_, LogError, failure));
        } else {
            EXPECT_EQ(lines.size(), logLines + 1) << "nothing but the sending line";
        }
    }
}

TEST_F(StatisticsManager, RecordsWrittenWhileAnUploadIsUnderWaySurviveItsSuccess) {
    const std::vector<std::string> early = Numbered("Early", 1, 10);
    SendAll(early);
    ASSERT_TRUE(manager_->Upload());
    auto done = upload_->done;
    ASSERT_TRUE(done);

    const std::vector<std::string> late = Numbered("Late", 1, 10);
    SendAll(late);
    ASSERT_EQ(StatFile(), Lines(early) + Lines(late));

    done(0, L"1");
    EXPECT_EQ(StatFile(), Lines(late));

    upload_->done = nullptr;
    UploadAndAnswer(0, L"1");
    EXPECT_FALSE(FileExists(StatPath()));
}

TEST_F(StatisticsManager, LargeFileGoesInWholeRecordsAndNothingUnsentIsLost) {
    // 1,500 lines of 100 bytes: 150,000 bytes. One upload reads 99,999 of them and sends the 999
    // whole lines among them.
    std::string file;
    for (int i = 0; i < 1500; ++i) {
        std::string line = "Line" + std::to_string(i) + "<>";
        line.resize(99, '.');
        file += line + '\n';
    }
    WriteWholeFile(StatPath(), file);

    UploadAndAnswer(0, L"1");
    const std::string firstBody = upload_->body;
    ASSERT_EQ(firstBody.size(), std::string("txtrack=").size() + 99900);
    EXPECT_EQ(firstBody.compare(8, 100, file.substr(0, 99) + '%'), 0);
    EXPECT_EQ(firstBody.back(), '%');
    EXPECT_EQ(StatFile(), file.substr(99900));

    UploadAndAnswer(0, L"1");
    EXPECT_EQ(upload_->body.size(), std::string("txtrack=").size() + 50100);
    EXPECT_FALSE(FileExists(StatPath()));
}

TEST_F(StatisticsManager, SingleLineLongerThanOneUploadIsSentInPieces) {
    WriteWholeFile(StatPath(), std::string(120000, 'z'));
    UploadAndAnswer(0, L"1");
    EXPECT_EQ(upload_->body.size(), std::string("txtrack=").size() + 99999);
    EXPECT_EQ(StatFile(), std::string(120001 - 100000, 'z'));
}

TEST_F(StatisticsManager, ClosingWritesWhatIsBufferedAndRemovesTheWindow) {
    SendAll({"noticlick<>", "notishow<>"});
    manager_.reset();
    EXPECT_EQ(StatFile(), "noticlick<>\nnotishow<>\n");
    EXPECT_EQ(FindWindowW(L"PLStatisticsManager", nullptr), nullptr);
    EXPECT_FALSE(upload_->uploaderAlive);
}

TEST_F(StatisticsManager, EventsOfThisProcessReachTheFileInTheAnsiCodePage) {
    for (int i = 0; i < 10; ++i) AddStatistic(L"Dictionary:caf\u00E9");
    const std::string file = StatFile();
    ASSERT_FALSE(file.empty());
    const std::wstring wide = L"Dictionary:caf\u00E9<";
    char ansi[64] = {};
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), ansi, 64, nullptr, nullptr);
    EXPECT_EQ(file.compare(0, static_cast<size_t>(length), ansi, static_cast<size_t>(length)), 0) << file;
    EXPECT_EQ(file.find("\xC3\xA9"), std::string::npos);
    if (GetACP() == 1252) {
        EXPECT_EQ(file.compare(0, 16, "Dictionary:caf\xE9<"), 0);
    }
}

// Every process of the system sends its records to the resident program's window, 32-bit and 64-bit
// alike. From build/<tree>/bin the other tree's programs are in ../../<other>/bin.
TEST_F(StatisticsManager, RecordsOfThirtyTwoAndSixtyFourBitSendersReachTheFile) {
#ifdef _WIN64
    const wchar_t* other = L"..\\..\\win32\\bin\\statistics_sender.exe";
#else
    const wchar_t* other = L"..\\..\\win64\\bin\\statistics_sender.exe";
#endif
    const std::wstring own = TestBinFolder() + L"statistics_sender.exe";
    const std::wstring otherTree = TestBinFolder() + other;
    ASSERT_TRUE(FileExists(own));
    if (!FileExists(otherTree)) GTEST_SKIP() << "the other tree is not built";

    ASSERT_EQ(RunPeer(own, L"10 Process:own.exe", 60000), 0);
    ASSERT_EQ(RunPeer(otherTree, L"10 Process:other.exe", 60000), 0);
    ASSERT_TRUE(manager_->Flush());

    const std::string file = StatFile();
    EXPECT_EQ(CountLinesStartingWith(file, "Process:own.exe<"), 10) << file;
    EXPECT_EQ(CountLinesStartingWith(file, "Process:other.exe<"), 10) << file;
}

}  // namespace
