#include "common/statistics/PZStatisticsManager.h"

#include <gtest/gtest.h>

#include <string>

#include "common/services/Log.h"
#include "common/statistics/tests/StatisticsTestSupport.h"
#include "testing/httpserver/HttpStandInServer.h"
#include "testing/support/Here.h"

namespace {

using pl::CreateHttpStatisticsUploader;
using pl::LogError;
using pl::PZStatisticsManager;
using pl::StatisticsEnvironment;
using pl::StatisticsUploader;

using pltest::HttpRecordedRequest;
using pltest::HttpScriptedAnswer;
using pltest::HttpStandInServer;

class StatisticsUpload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Start());
        environment_->folder = folder_.Path();
        environment_->settings.server = server_.BaseUrl();
        environment_->settings.userId = L"u 1&2";
        environment_->settings.distId = 42;
        environment_->settings.version = L"1.00.6033.0";
    }
    void TearDown() override { server_.Stop(); }

    std::unique_ptr<PZStatisticsManager> NewManager() {
        return std::unique_ptr<PZStatisticsManager>(new PZStatisticsManager(
            std::unique_ptr<StatisticsUploader>(new CountingUploader(CreateHttpStatisticsUploader(), completions_)),
            std::unique_ptr<StatisticsEnvironment>(new TestEnvironment(environment_))));
    }
    std::wstring StatPath() const { return folder_.Path() + L"stat.log"; }

    ScratchFolder folder_;
    std::shared_ptr<TestEnvironmentState> environment_ = std::make_shared<TestEnvironmentState>();
    // Runs the upload and serves this thread until its completion has been handled.
    void UploadAndWait_(pltest::Here here, PZStatisticsManager& manager) {
        PL_TRACE_HERE(here);
        const int before = *completions_;
        ASSERT_TRUE(manager.Upload());
        ASSERT_TRUE(PumpUntil([&] { return *completions_ > before; }, 30000)) << "no completion";
    }
#define UploadAndWait(...) UploadAndWait_(PL_HERE, __VA_ARGS__)

    HttpStandInServer server_;
    std::shared_ptr<int> completions_ = std::make_shared<int>(0);
    LogObserver log_{GetCurrentProcessId()};
};

// Both transports of the HTTP client carry the form to the server, and a '1' answer removes what
// was sent.
TEST_F(StatisticsUpload, FormReachesTheServerOverEitherTransportAndOneRemovesTheFile) {
    server_.SetAnswer("/stats.php", HttpScriptedAnswer::Text(200, "1"));
    for (DWORD useKit : {1u, 0u}) {
        SCOPED_TRACE(useKit);
        ScopedRegistryValue transport(HKEY_CURRENT_USER, L"SOFTWARE\\PenlarkDebug", L"UseChilkat", useKit);
        const size_t before = server_.RequestCount();
        WriteWholeFile(StatPath(), "texit<20/12/2026 06:17:58>\nSelection:Yes<20/12/2026 06:18:00>\n");
        std::unique_ptr<PZStatisticsManager> manager = NewManager();
        UploadAndWait(*manager);
        EXPECT_FALSE(FileExists(StatPath()));

        ASSERT_EQ(server_.RequestCount(), before + 1);
        const HttpRecordedRequest request = server_.Requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/stats.php");
        EXPECT_EQ(request.query, "id=u+1%262&dist=42&version=1.00.6033.0");
        EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(request.body, "txtrack=texit<20/12/2026 06:17:58>%Selection:Yes<20/12/2026 06:18:00>%");
    }
}

TEST_F(StatisticsUpload, RefusalKeepsTheFileAndIsLogged) {
    struct Case {
        HttpScriptedAnswer answer;
        const wchar_t* logged;
    } cases[] = {
        {HttpScriptedAnswer::Text(200, "0"), L"Failed to upload statistics! Server response: '0'"},
        {HttpScriptedAnswer::Text(200, ""), L"Failed to upload statistics! Server response: ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        server_.SetAnswer("/stats.php", c.answer);
        WriteWholeFile(StatPath(), "Undo<>\n");
        std::unique_ptr<PZStatisticsManager> manager = NewManager();
        UploadAndWait(*manager);
        EXPECT_TRUE(LoggedStatistics(log_, LogError, c.logged));
        EXPECT_EQ(ReadWholeFile(StatPath()), "Undo<>\n");
    }
}

// The server holds its answer until the test has written more records: only what was sent goes.
TEST_F(StatisticsUpload, RecordsWrittenWhileTheServerHoldsItsAnswerStay) {
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct ReleaseAtExit {
        HANDLE event;
        ~ReleaseAtExit() { SetEvent(event); }  // a failed step must not leave the server's thread held
    } releaseAtExit{release};
    server_.SetHandler([release](const HttpRecordedRequest&) {
        WaitForSingleObject(release, 20000);
        return HttpScriptedAnswer::Text(200, "1");
    });
    std::string early, late;
    for (int i = 0; i < 10; ++i) {
        early += "Early" + std::to_string(i) + "<>\n";
        late += "Late" + std::to_string(i) + "<>\n";
    }
    WriteWholeFile(StatPath(), early);
    std::unique_ptr<PZStatisticsManager> manager = NewManager();
    ASSERT_TRUE(manager->Upload());
    ASSERT_TRUE(server_.WaitForRequests(1, 30000));
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(SendStatisticPacket(manager->Window(), "Late" + std::to_string(i) + "<>" + '\0'), 1);
    }
    ASSERT_EQ(ReadWholeFile(StatPath()), early + late);

    SetEvent(release);
    ASSERT_TRUE(PumpUntil([&] { return *completions_ == 1; }, 30000));
    EXPECT_EQ(server_.Requests().at(0).body.size(), std::string("txtrack=").size() + early.size());
    EXPECT_EQ(ReadWholeFile(StatPath()), late);
}

// The upload carries the environment's timeout, so a server that never answers cannot hold it.
TEST_F(StatisticsUpload, ServerThatNeverAnswersEndsTheUploadWithinItsTimeout) {
    HttpScriptedAnswer never;
    never.delayMs = HttpScriptedAnswer::kNeverAnswer;
    server_.SetAnswer("/stats.php", never);
    environment_->settings.timeoutMs = 1000;
    for (DWORD useKit : {1u, 0u}) {
        SCOPED_TRACE(useKit);
        ScopedRegistryValue transport(HKEY_CURRENT_USER, L"SOFTWARE\\PenlarkDebug", L"UseChilkat", useKit);
        WriteWholeFile(StatPath(), "Undo<>\n");
        std::unique_ptr<PZStatisticsManager> manager = NewManager();
        const int before = *completions_;
        ASSERT_TRUE(manager->Upload());
        // The kit's four attempts of one second each, WinINet's one.
        ASSERT_TRUE(PumpUntil([&] { return *completions_ > before; }, 15000)) << "no completion";
        EXPECT_EQ(ReadWholeFile(StatPath()), "Undo<>\n");
    }
}

TEST_F(StatisticsUpload, UnreachableServerKeepsTheFileWithoutComplaint) {
    ScopedRegistryValue transport(HKEY_CURRENT_USER, L"SOFTWARE\\PenlarkDebug", L"UseChilkat", 0);
    const std::wstring unreachable = server_.BaseUrl();
    server_.Stop();
    environment_->settings.server = unreachable;
    WriteWholeFile(StatPath(), "Redo<>\n");
    std::unique_ptr<PZStatisticsManager> manager = NewManager();
    UploadAndWait(*manager);
    EXPECT_EQ(ReadWholeFile(StatPath()), "Redo<>\n");
    for (const std::wstring& line : LoggedMessages(log_)) {
        EXPECT_EQ(line.find(L"Failed to upload statistics"), std::wstring::npos) << "no answer is no refusal";
    }
}

}  // namespace
