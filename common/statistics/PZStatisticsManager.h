#pragma once
// The resident program's collector of usage statistics: a hidden window of class
// "PLStatisticsManager" takes the records that every process sends, keeps at most 50 in memory,
// appends them to "stat.log" in the per-user data folder from the tenth on, and uploads that file to
// the statistics server when asked. Everything runs on the thread that built the manager.

#include <windows.h>

#include <memory>
#include <string>

#include "common/framework/Sync.h"
#include "common/framework/Window.h"
#include "common/statistics/StatisticsEnvironment.h"
#include "common/statistics/StatisticsUploader.h"
#include "common/statistics/core/StatisticsBuffer.h"

namespace pl {

class PZStatisticsManager {
public:
    // The resident program's manager: the per-user data folder, the product's settings and the
    // system's HTTP client.
    PZStatisticsManager();
    // Both parts are required.
    PZStatisticsManager(std::unique_ptr<StatisticsUploader> uploadClient,
                        std::unique_ptr<StatisticsEnvironment> environment);
    ~PZStatisticsManager();
    PZStatisticsManager(const PZStatisticsManager&) = delete;
    PZStatisticsManager& operator=(const PZStatisticsManager&) = delete;

    // Writes the buffered records to "stat.log". False (records kept) without a data folder, while
    // the file lock is held or when the file cannot be opened.
    bool Flush();
    // Starts sending the start of "stat.log"; false when there is nothing to send.
    bool Upload();

    HWND Window() const { return window_.Handle(); }
    size_t BufferedRecordCount() const { return records_.Size(); }

private:
    // The hidden window of class "PLStatisticsManager": it answers WM_COPYDATA only.
    class StatisticsWindow : public WindowBase {
    public:
        explicit StatisticsWindow(PZStatisticsManager& owner) : owner_(owner) {}

    protected:
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    private:
        PZStatisticsManager& owner_;
    };

    LRESULT OnCopyData(const COPYDATASTRUCT* packet);
    void OnUploadDone(int result, const std::wstring& response);
    std::wstring StatFilePath();

    StatisticsWindow window_{*this};
    StatisticsBuffer records_;
    // Guards the file between writes, the upload's read and the removal after an upload. Flush only
    // tries it, so a write never waits.
    CriticalSection lock_;
    std::unique_ptr<StatisticsUploader> uploadClient_;
    std::unique_ptr<StatisticsEnvironment> environment_;
    // Bytes at the start of the file that the upload under way carries: only they are removed once
    // the server has taken them.
    ULONGLONG uploadedLength_ = 0;
};

}  // namespace pl
