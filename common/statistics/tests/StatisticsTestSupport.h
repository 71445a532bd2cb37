#pragma once
// Fixtures of the statistics tests: a scratch data folder, an environment and an uploader that the
// test controls, registry values, readers of the collected log lines, and helper processes.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/statistics/StatisticsEnvironment.h"
#include "common/statistics/StatisticsUploader.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/support/Peer.h"
#include "testing/support/Pump.h"
#include "testing/support/RegistryValue.h"

// A fresh, empty folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::wstring& Path() const { return path_; }  // with its trailing backslash

private:
    std::wstring path_;
};

struct TestEnvironmentState {
    std::wstring folder;
    pl::StatisticsUploadSettings settings;
};

class TestEnvironment : public pl::StatisticsEnvironment {
public:
    explicit TestEnvironment(std::shared_ptr<TestEnvironmentState> state) : state_(std::move(state)) {}
    std::wstring DataFolder() override { return state_->folder; }
    pl::StatisticsUploadSettings UploadSettings() override { return state_->settings; }

private:
    std::shared_ptr<TestEnvironmentState> state_;
};

struct FakeUploadState {
    bool accept = true;
    int posts = 0;
    std::wstring url;
    std::string body;
    int timeoutMs = 0;
    pl::StatisticsUploader::DoneCallback done;
    bool uploaderAlive = true;
};

// Records each post; the test completes it by calling done.
class FakeUploader : public pl::StatisticsUploader {
public:
    explicit FakeUploader(std::shared_ptr<FakeUploadState> state) : state_(std::move(state)) {}
    ~FakeUploader() override {
        state_->uploaderAlive = false;
        state_->done = nullptr;
    }
    bool PostForm(const std::wstring& url, const std::string& body, int timeoutMs, DoneCallback done) override;

private:
    std::shared_ptr<FakeUploadState> state_;
};

// Passes each post to a real uploader and counts the completions that come back.
class CountingUploader : public pl::StatisticsUploader {
public:
    CountingUploader(std::unique_ptr<pl::StatisticsUploader> inner, std::shared_ptr<int> completions)
        : inner_(std::move(inner)), completions_(std::move(completions)) {}
    bool PostForm(const std::wstring& url, const std::string& body, int timeoutMs, DoneCallback done) override;

private:
    std::unique_ptr<pl::StatisticsUploader> inner_;
    std::shared_ptr<int> completions_;
};

using pltest::PumpUntil;
using pltest::RunPeer;
using pltest::ScopedRegistryValue;
using pltest::TestBinFolder;

// The messages of the log records collected so far, in order.
std::vector<std::wstring> LoggedMessages(const LogObserver& log);
// True when a record with exactly this message, severity and the statistics category was collected.
bool LoggedStatistics(const LogObserver& log, int severity, const std::wstring& message);

std::string ReadWholeFile(const std::wstring& path);
bool FileExists(const std::wstring& path);
void WriteWholeFile(const std::wstring& path, const std::string& bytes);

// Sends one statistic packet of exactly these bytes to the window, as another process would.
LRESULT SendStatisticPacket(HWND window, const std::string& bytes, ULONG_PTR kind = 0x1234);
