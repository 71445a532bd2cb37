// Winsock before windows.h, which would otherwise bring the old socket header in.
#include <winsock2.h>

#include "tray/HttpRequestsHandler.h"

#include "common/core/ServerProfile.h"
#include "common/html/CookieReader.h"
#include "common/http/core/HttpUrl.h"
#include "common/services/Format.h"
#include "common/services/IniSettings.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"
#include "engine/ServerRequestClient.h"
#include "engine/core/SideRequests.h"
#include "tray/core/PeriodicRequests.h"

namespace pl {

namespace {

const wchar_t kWindowClass[] = L"HttpRequestsHandler";
const wchar_t kFormContentType[] = L"application/x-www-form-urlencoded";
const wchar_t kPromotionTitle[] = L"Penlark Promotion";
// How long a request of these may wait on the network: none of them is waited for by the user.
const int kRequestTimeoutMs = 30000;

// The language server's client of the settings, as the engine uses it.
class SettingsProfileQuery : public HttpRequestsHandler::ProfileQuery {
public:
    void Query(const std::wstring& userId, Completion completion, void* userData) override {
        client_.SetUserId(userId);
        client_.QueryProfiles(completion, userData);
    }
    void Abort() override { client_.AbortProfileQuery(); }

private:
    CServerRequestClient client_;
};

OptionalText ReadOptionalText(HKEY root, const wchar_t* name) {
    OptionalText text;
    std::wstring value;
    text.present = ReadRegistryString(root, kProductKey, name, value);
    text.text = ToU16(value);
    return text;
}

DWORD ReadProductDword(const wchar_t* name, DWORD fallback, bool* present = nullptr) {
    DWORD value = fallback;
    const bool found = ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, name, value);
    if (present) *present = found;
    return found ? value : fallback;
}

std::wstring UserId() {
    std::wstring id;
    ReadUserId(id);
    return id;
}

// The dotted text of the machine's last IPv4 address (empty when it has none).
std::wstring LastClientAddress() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return std::wstring();
    std::wstring address;
    char name[81] = {};
    if (gethostname(name, 80) == 0) {
        if (const hostent* host = gethostbyname(name)) {
            if (host->h_addrtype == AF_INET && host->h_length == 4) {
                for (char** entry = host->h_addr_list; entry && *entry; ++entry) {
                    in_addr ip;
                    memcpy(&ip, *entry, sizeof(ip));
                    address = NarrowToWide(inet_ntoa(ip));
                }
            }
        }
    }
    WSACleanup();
    return address;
}

void PrepareFormRequest(CHttpWebClient& client, const wchar_t* name) {
    client.SetHeaderText(std::wstring(L"Content-Type: ") + kFormContentType + L"\r\n");
    client.SetHeader(L"Content-Type", kFormContentType);
    client.SetRequestName(name);
    client.SetTimeout(kRequestTimeoutMs);
}

}  // namespace

HttpRequestsHandler::Servers HttpRequestsHandler::ConfiguredServers() {
    CIniSettings settings;
    Servers servers;
    servers.notifierServer = settings.GetServer();
    if (settings.GetPort() != 80) servers.notifierServer += FormatWideString(32, L":%d", settings.GetPort());
    servers.webServer = ToWide(WebServerOfReportUrl(ToU16(settings.GetUserSelectionsReportUrl())));
    return servers;
}

HttpRequestsHandler::HttpRequestsHandler(const Servers& servers, std::unique_ptr<ProfileQuery> profiles)
    : profiles_(profiles ? std::move(profiles) : std::unique_ptr<ProfileQuery>(new SettingsProfileQuery)),
      servers_(servers) {
    if (!FindWindowW(wire::peer::kStatisticsManagerClass, nullptr)) {
        statistics_.reset(new PZStatisticsManager);
    } else {
        LogMessage(LogWarning, LogTray, L"A statistics window exists already: its records are not collected here");
    }
    RegisterWindowClass(kWindowClass);
    Create(kWindowClass, L"", WS_POPUP);
}

HttpRequestsHandler::~HttpRequestsHandler() { Stop(); }

// ---------------------------------------------------------------------------------------------------
// Install report

void HttpRequestsHandler::SendInstallReport() {
    if (stopped_ || ReadProductDword(L"EndInstallReported", 0) != 0) return;
    const OptionalText offer = ReadOptionalText(HKEY_LOCAL_MACHINE, L"Offer");
    OptionalText stub = ReadOptionalText(HKEY_CURRENT_USER, L"StubUniqueId");
    if (!stub.present) {
        // Without the installer's id, the one the maker's web site gave this user's browser.
        const std::wstring cookie = GetUrlCookie(servers_.webServer, L"freeUserID");
        if (!cookie.empty()) stub = OptionalText{true, ToU16(cookie)};
    }
    const std::wstring url = ToWide(BuildInstallReportUrl(ToU16(servers_.webServer), ToU16(UserId()),
                                                          static_cast<int32_t>(ReadProductDword(L"DistID", 0)), offer,
                                                          stub));
    PrepareFormRequest(installReportClient_, L"EndInstallReport");
    installReportClient_.GetAsync(url, std::wstring(), this, &HttpRequestsHandler::OnInstallReportDone, nullptr);
}

void HttpRequestsHandler::OnInstallReportDone(void* self, HttpRequestResult result) {
    if (static_cast<HttpRequestsHandler*>(self)->stopped_) return;
    // Only the status counts; any other outcome is tried again at the next start.
    if (result == HttpResultOk) StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"EndInstallReported", 1);
}

// ---------------------------------------------------------------------------------------------------
// Statistics, profiles

void HttpRequestsHandler::UploadStatisticsIfOnline() {
    if (!stopped_ && statistics_ && CHttpWebClient::IsInternetConnected()) statistics_->Upload();
}

void HttpRequestsHandler::QueryProfiles() {
    if (stopped_) return;
    if (LoadProfilesFromRegistry().empty()) {
        CreateRegistryKey(HKEY_CURRENT_USER, kProfilesKey);
        StoreRegistryDword(HKEY_CURRENT_USER, kProfilesKey, L"General", 998);
    }
    if (CHttpWebClient::IsInternetConnected()) {
        KillTimer(Handle(), kProfileTimer);
        profiles_->Query(UserId(), &HttpRequestsHandler::OnProfilesDone, this);
    } else {
        SetTimer(Handle(), kProfileTimer, kProfileRetryMs, nullptr);
    }
}

void HttpRequestsHandler::OnProfilesDone(bool success, char16_t, void* context) {
    HttpRequestsHandler* self = static_cast<HttpRequestsHandler*>(context);
    if (self->stopped_) return;
    if (success && LoadProfilesFromRegistry().empty()) {
        LogMessage(LogError, LogTray, L"User authenticated but no writing styles received!");
    }
    if (self->Handle()) SetTimer(self->Handle(), kProfileTimer, kProfileRefreshMs, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Promotion and the notifier's sentences

bool HttpRequestsHandler::PostCheckGrammar(const std::wstring& sentence, CHttpWebClient& client, HttpDoneCallback done) {
    if (stopped_ || !CHttpWebClient::IsInternetConnected()) return false;
    DWORD installOption = 0;
    const bool hasInstallOption =
        ReadRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, L"InstallOption", installOption);
    const OptionalText offer = ReadOptionalText(HKEY_LOCAL_MACHINE, L"Offer");
    if (offer.present) {
        LogMessage(LogInfo, LogTray, L"Offer ID:(notifier) response '%s' keyname: '%s'", kProductKey,
                   ToWide(offer.text).c_str());
    }
    const std::wstring url = ToWide(BuildCheckGrammarUrl(
        ToU16(servers_.notifierServer), ToU16(UserId()), static_cast<int32_t>(ReadProductDword(L"DistID", 0)),
        ToU16(LastClientAddress()), hasInstallOption, static_cast<int32_t>(installOption), offer));
    const std::string body = BuildCheckGrammarBody(WideToNarrow(sentence, CP_ACP));
    PrepareFormRequest(client, L"CheckGrammar");
    return client.PostAsync(url, body.data(), static_cast<DWORD>(body.size()), this, done, nullptr);
}

void HttpRequestsHandler::RequestPromotion(PromotionOpener opener) {
    promotionOpener_ = std::move(opener);
    PostCheckGrammar(L"promotion", promotionClient_, &HttpRequestsHandler::OnPromotionDone);
}

void HttpRequestsHandler::OnPromotionDone(void* context, HttpRequestResult result) {
    HttpRequestsHandler* self = static_cast<HttpRequestsHandler*>(context);
    if (self->stopped_) return;
    const DWORD width = ReadProductDword(L"PromotionBrowserWidth", 0);
    const DWORD height = ReadProductDword(L"PromotionBrowserHeight", 0);
    std::wstring url;
    ReadRegistryString(HKEY_CURRENT_USER, kProductKey, L"PromotionBrowserUrl", url);
    if (!url.empty() && width && height) {
        self->OpenPromotion(url, static_cast<int>(width), static_cast<int>(height));
        return;
    }
    if (result != HttpResultOk) return;
    const std::wstring answer = self->promotionClient_.GetResponseText();
    LogMessage(LogInfo, LogTray, L"Received promotion response '%s'", answer.c_str());
    PromotionOffer offer;
    if (ParsePromotionAnswer(ToU16(answer), offer)) self->OpenPromotion(ToWide(offer.url), offer.width, offer.height);
}

void HttpRequestsHandler::OpenPromotion(const std::wstring& url, int width, int height) {
    // Only a web address is shown: the answer comes from the network, and another scheme could name a
    // local file or a program.
    if (!IsOpenableWebAddress(ToU16(url))) {
        LogMessage(LogError, LogTray, L"The promotion address is not a web address: nothing is shown");
        return;
    }
    if (promotionOpener_) promotionOpener_(url, width, height);
}

bool HttpRequestsHandler::PostNotifierSentence(const std::wstring& sentence, NotifierCompletion completion,
                                               void* userData, bool* busy) {
    notifierCompletion_ = completion;
    notifierUserData_ = userData;
    if (notifierBusy_) {
        if (busy) *busy = true;
        return false;
    }
    if (!PostCheckGrammar(sentence, notifierClient_, &HttpRequestsHandler::OnNotifierDone)) return false;
    notifierBusy_ = true;
    return true;
}

void HttpRequestsHandler::OnNotifierDone(void* context, HttpRequestResult result) {
    HttpRequestsHandler* self = static_cast<HttpRequestsHandler*>(context);
    self->notifierBusy_ = false;
    if (self->stopped_) return;
    const std::wstring text = result == HttpResultOk ? self->notifierClient_.GetResponseText() : std::wstring();
    if (self->notifierCompletion_) self->notifierCompletion_(self->notifierUserData_, static_cast<int>(result), text);
}

// ---------------------------------------------------------------------------------------------------
// Timers and the end

void HttpRequestsHandler::StartTimers() {
    if (stopped_ || !Handle()) return;
    bool present = false;
    DWORD value = ReadProductDword(L"StatisticsInterval", kDefaultStatisticsIntervalMs, &present);
    SetTimer(Handle(), kStatisticsTimer, PeriodicTimerMs(present, value, kDefaultStatisticsIntervalMs), nullptr);
    value = ReadProductDword(L"PromotionBrowserInterval", kDefaultPromotionIntervalMs, &present);
    SetTimer(Handle(), kPromotionTimer, PeriodicTimerMs(present, value, kDefaultPromotionIntervalMs), nullptr);
}

bool HttpRequestsHandler::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
    if (message != WM_TIMER) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    result = 0;
    switch (wParam) {
    case kStatisticsTimer:
        UploadStatisticsIfOnline();
        return true;
    case kPromotionTimer:
        // One promotion at a time: none while its window is up.
        if (!FindWindowW(nullptr, kPromotionTitle)) RequestPromotion(promotionOpener_);
        return true;
    case kProfileTimer:
        QueryProfiles();
        return true;
    default:
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}

void HttpRequestsHandler::Stop() {
    if (stopped_) return;
    stopped_ = true;
    if (Handle()) {
        KillTimer(Handle(), kStatisticsTimer);
        KillTimer(Handle(), kPromotionTimer);
        KillTimer(Handle(), kProfileTimer);
        Destroy();
    }
    installReportClient_.Abort(false, CHttpWebClient::kAbortWaitMs);
    notifierClient_.Abort(false, CHttpWebClient::kAbortWaitMs);
    promotionClient_.Abort(false, CHttpWebClient::kAbortWaitMs);
    profiles_->Abort();
    if (statistics_) statistics_->Flush();
}

}  // namespace pl
