#include "common/statistics/PZStatisticsManager.h"

#include "common/services/Log.h"
#include "common/statistics/StatFile.h"
#include "common/statistics/core/StatFileRules.h"
#include "common/statistics/core/StatisticRecord.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

const wchar_t kStatFileName[] = L"stat.log";

}  // namespace

PZStatisticsManager::PZStatisticsManager()
    : PZStatisticsManager(CreateHttpStatisticsUploader(), CreateDefaultStatisticsEnvironment()) {}

PZStatisticsManager::PZStatisticsManager(std::unique_ptr<StatisticsUploader> uploadClient,
                                         std::unique_ptr<StatisticsEnvironment> environment)
    : uploadClient_(std::move(uploadClient)), environment_(std::move(environment)) {
    // Top-level (FindWindow finds it), no style, never shown.
    if (WindowBase::RegisterWindowClass(wire::peer::kStatisticsManagerClass)) {
        const RECT nowhere = {0, 0, 0, 0};
        window_.Create(wire::peer::kStatisticsManagerClass, L"", 0, 0, nullptr, &nowhere, nullptr);
    }
}

PZStatisticsManager::~PZStatisticsManager() {
    Flush();
    window_.Destroy();
    uploadClient_.reset();  // abandons an upload under way: its completion never comes
}

bool PZStatisticsManager::StatisticsWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                                 LPARAM lParam, LRESULT& result) {
    if (message != WM_COPYDATA) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    result = owner_.OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return true;
}

LRESULT PZStatisticsManager::OnCopyData(const COPYDATASTRUCT* packet) {
    if (packet == nullptr || packet->dwData != wire::statistics::PLCD_STATISTIC) return 0;
    std::string record;
    if (ExtractStatisticRecord(packet->lpData, packet->cbData, record) == StatisticPacketStatus::TooLong) {
        LogMessage(LogWarning, LogStatistics, L"Dropped a statistic record of %u bytes!",
                   static_cast<unsigned>(packet->cbData));
        return 1;
    }
    if (records_.Add(std::move(record))) Flush();
    return 1;
}

std::wstring PZStatisticsManager::StatFilePath() {
    const std::wstring folder = environment_->DataFolder();
    if (folder.empty()) return std::wstring();
    return folder + kStatFileName;
}

bool PZStatisticsManager::Flush() {
    if (records_.Empty()) return true;
    const std::wstring path = StatFilePath();
    if (path.empty()) return false;
    if (!lock_.TryEnter()) return false;
    ULONGLONG size = 0;
    const StatAppendOutcome outcome = AppendStatRecords(path, records_.Records(), size);
    lock_.Leave();
    if (outcome == StatAppendOutcome::OpenFailed) return false;
    if (outcome == StatAppendOutcome::SizeLimit) {
        LogMessage(LogError, LogStatistics, L"Failed to flush statistics - file size exceeds limit (%d bytes)!",
                   static_cast<int>(size));
    }
    records_.Clear();
    return true;
}

bool PZStatisticsManager::Upload() {
    const std::wstring path = StatFilePath();
    if (path.empty()) return false;
    bool hasMore = false;
    lock_.Enter();
    std::string head = ReadStatFileHead(path, hasMore);
    lock_.Leave();
    if (head.empty()) return false;
    head.resize(StatUploadLength(head.data(), head.size(), hasMore));

    const std::u16string bodyText = BuildStatUploadBodyText(NarrowToU16(head));
    const StatisticsUploadSettings settings = environment_->UploadSettings();
    const std::wstring url = ToWide(
        BuildStatUploadUrl(ToU16(settings.server), ToU16(settings.userId), settings.distId, ToU16(settings.version)));

    uploadedLength_ = head.size();
    if (!uploadClient_->PostForm(
            url, U16ToNarrow(bodyText), settings.timeoutMs,
            [this](int result, const std::wstring& response) { OnUploadDone(result, response); })) {
        uploadedLength_ = 0;
        LogMessage(LogError, LogStatistics, L"Failed to start sending statistics to '%s'!", url.c_str());
        return false;
    }
    LogMessage(LogInfo, LogStatistics, L"Sending %d statistic chars to server...", static_cast<int>(bodyText.size()));
    return true;
}

void PZStatisticsManager::OnUploadDone(int result, const std::wstring& response) {
    const ULONGLONG uploaded = uploadedLength_;
    uploadedLength_ = 0;
    if (result != 0) return;  // the file stays for the next upload
    if (response.empty() || response[0] != L'1') {
        LogMessage(LogError, LogStatistics, L"Failed to upload statistics! Server response: '%s'", response.c_str());
        return;
    }
    const std::wstring path = StatFilePath();
    if (path.empty()) return;
    lock_.Enter();
    RemoveStatFileHead(path, uploaded);
    lock_.Leave();
}

}  // namespace pl
