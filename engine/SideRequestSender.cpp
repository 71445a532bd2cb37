#include "engine/SideRequestSender.h"

#include <memory>

#include "common/framework/Module.h"
#include "common/services/Log.h"

namespace pl {

namespace {

const wchar_t kFormHeaderLine[] = L"Content-Type: application/x-www-form-urlencoded";
const wchar_t kFormHeaderName[] = L"Content-Type";
const wchar_t kFormHeaderValue[] = L"application/x-www-form-urlencoded";
const size_t kLoggedAddressLength = 512;

void PrepareGet(ServerHttpClient& client, int timeoutMs) {
    client.SetHeaderText(kFormHeaderLine);
    client.SetHeader(kFormHeaderName, kFormHeaderValue);
    client.SetTimeout(timeoutMs);
}

void AddWordDone(void* client, int result) {
    if (result == kServerTransferOk) static_cast<ServerHttpClient*>(client)->ResponseText();  // read, and dropped
}

// The report's client and whether a report runs on it (the module lock it holds meanwhile). Made on
// the first report, on the user-interface thread that sends every report.
struct ReportClient {
    std::unique_ptr<ServerHttpClient> http;
    bool running = false;
};

ReportClient& Report() {
    static ReportClient* report = new ReportClient();  // never destroyed: a worker may still run at exit
    return *report;
}

void ReportEnded() {
    ReportClient& report = Report();
    if (!report.running) return;
    report.running = false;
    ComModule::Unlock();
}

void ReportDone(void*, int) { ReportEnded(); }

}  // namespace

void StartAddWordRequest(ServerHttpClient& client, const std::wstring& url, int timeoutMs) {
    PrepareGet(client, timeoutMs);
    if (!client.GetAsync(url, &client, &AddWordDone)) {
        LogMessage(LogWarning, LogLogic, L"The add-word request could not be opened (result %d)", client.Result());
    }
}

void StartCorrectionsReport(const std::wstring& url, int timeoutMs) {
    ReportClient& report = Report();
    if (!report.http) report.http = CreateServerHttpClient();
    if (!report.http) return;
    PrepareGet(*report.http, timeoutMs);
    report.http->SetRequestName(L"AcceptedCorrections");
    if (!report.running) {
        ComModule::Lock();
        report.running = true;
    }
    if (!report.http->GetAsync(url, nullptr, &ReportDone)) ReportEnded();
    LogMessage(LogDebug, LogLogic, L"Sending user selections to server ('%s')...",
               url.substr(0, kLoggedAddressLength).c_str());
}

void ReleaseCorrectionsReportClient() {
    ReportClient& report = Report();
    if (report.http) report.http->Abort();
    ReportEnded();
    report.http.reset();
}

}  // namespace pl
