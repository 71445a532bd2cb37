#pragma once
// The resident program's server traffic outside a check: the install report (once per installation),
// the writing-profile query with its refresh, the promotion request with its window, the statistics
// upload on its timer, and the transport of the notifier's sentences. It owns the resident statistics
// manager (the window every process sends its records to). A hidden window of class
// "HttpRequestsHandler" carries the timers; every completion comes back on the user-interface thread
// that built the handler.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "common/framework/Window.h"
#include "common/http/HttpWebClient.h"
#include "common/statistics/PZStatisticsManager.h"

namespace pl {

class HttpRequestsHandler : public WindowBase {
public:
    // Where the requests go: the maker's web server (its web site too, whose cookie the install report
    // may carry) and the notifier's server, each "http://host[:port]" without a trailing slash.
    struct Servers {
        std::wstring webServer;
        std::wstring notifierServer;
    };
    // The servers of the program folder's settings: the notifier's is the application server, the web
    // server the one of the accepted-corrections report address.
    static Servers ConfiguredServers();

    // The writing-profile query (the language server's 'l' request, whose list replaces the stored
    // profiles); tests put a stand-in in its place.
    class ProfileQuery {
    public:
        typedef void (*Completion)(bool success, char16_t letter, void* userData);
        virtual ~ProfileQuery() = default;
        virtual void Query(const std::wstring& userId, Completion completion, void* userData) = 0;
        virtual void Abort() = 0;
    };

    // The manager's promotion window opener.
    using PromotionOpener = std::function<void(const std::wstring& url, int width, int height)>;
    // The notifier's completion: (user data, the request's result, the answer's text when it is 0).
    typedef void (*NotifierCompletion)(void* userData, int result, const std::wstring& text);

    enum TimerId : UINT_PTR { kStatisticsTimer = 1, kPromotionTimer = 3, kProfileTimer = 4 };
    static const UINT kProfileRetryMs = 300000;       // offline: the profile query again in 5 minutes
    static const UINT kProfileRefreshMs = 43200000;   // after an answer: in 12 hours
    static const DWORD kDefaultStatisticsIntervalMs = 43200000;
    static const DWORD kDefaultPromotionIntervalMs = 10800000;

    // Without a profile query the settings' language-server client is used.
    explicit HttpRequestsHandler(const Servers& servers, std::unique_ptr<ProfileQuery> profiles = nullptr);
    ~HttpRequestsHandler() override;

    void SendInstallReport();
    void UploadStatisticsIfOnline();
    void QueryProfiles();
    void RequestPromotion(PromotionOpener opener);
    // The notifier's and the promotion's request: false (nothing sent, no completion) when offline.
    bool PostCheckGrammar(const std::wstring& sentence, CHttpWebClient& client, HttpDoneCallback done);
    // False with *busy set while the notifier's previous sentence is still under way.
    bool PostNotifierSentence(const std::wstring& sentence, NotifierCompletion completion, void* userData, bool* busy);
    void StartTimers();
    // Timers and window gone, every transfer aborted, the statistics written out. No completion runs
    // after it, so nothing it would open (a promotion window, an engine) is made during shutdown.
    void Stop();

    // The session's collector of statistics; null when another one was already there (a second would
    // split the records between two files).
    PZStatisticsManager* Statistics() { return statistics_.get(); }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static void OnInstallReportDone(void* self, HttpRequestResult result);
    static void OnPromotionDone(void* self, HttpRequestResult result);
    static void OnNotifierDone(void* self, HttpRequestResult result);
    static void OnProfilesDone(bool success, char16_t letter, void* self);
    void OpenPromotion(const std::wstring& url, int width, int height);

    std::unique_ptr<PZStatisticsManager> statistics_;
    CHttpWebClient installReportClient_;
    CHttpWebClient notifierClient_;
    CHttpWebClient promotionClient_;
    std::unique_ptr<ProfileQuery> profiles_;
    NotifierCompletion notifierCompletion_ = nullptr;
    void* notifierUserData_ = nullptr;
    bool notifierBusy_ = false;
    PromotionOpener promotionOpener_;
    Servers servers_;
    bool stopped_ = false;
};

}  // namespace pl
