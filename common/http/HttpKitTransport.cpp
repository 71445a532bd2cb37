#include "common/http/HttpKitTransport.h"

#include "common/http/HttpRequestJob.h"
#include "common/http/core/HttpTransferRules.h"
#include "common/http/core/HttpUrl.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"

namespace pl {

namespace {

const wchar_t kAgent[] = L"PLEnrichment";
const DWORD kReadBufferBytes = 10240;
const DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_KEEP_CONNECTION;

bool QueryNumber(HINTERNET request, DWORD query, DWORD& value) {
    DWORD size = sizeof(value);
    return HttpQueryInfoW(request, query | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr) != FALSE;
}

}  // namespace

HttpKitSession::~HttpKitSession() { CloseHandlesLocked(); }

void HttpKitSession::Release() {
    if (InterlockedDecrement(&refs_) == 0) delete this;
}

void HttpKitSession::CloseHandlesLocked() {
    HINTERNET* handles[] = {&request_, &connection_, &session_};
    for (HINTERNET* handle : handles) {
        if (*handle) InternetCloseHandle(*handle);
        *handle = nullptr;
    }
}

void HttpKitSession::Cancel() {
    ScopedLock hold(lock_);
    cancelled_ = true;
    CloseHandlesLocked();
}

bool HttpKitSession::OpenLocked(const std::wstring& url, int timeoutSeconds) {
    CloseHandlesLocked();
    const std::wstring proxy = ReadIEProxyServer();
    session_ = proxy.empty() ? InternetOpenW(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)
                             : InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PROXY, proxy.c_str(), nullptr, 0);
    if (!session_) return false;
    if (timeoutSeconds >= 0) {
        DWORD connectMs = static_cast<DWORD>(timeoutSeconds) * 1000;
        DWORD readMs = connectMs;
        InternetSetOptionW(session_, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof(connectMs));
        InternetSetOptionW(session_, INTERNET_OPTION_RECEIVE_TIMEOUT, &readMs, sizeof(readMs));
        InternetSetOptionW(session_, INTERNET_OPTION_SEND_TIMEOUT, &readMs, sizeof(readMs));
    }
    HttpUrlParts parts;
    if (!SplitHttpUrl(ToU16(url), parts)) return false;
    connection_ = InternetConnectW(session_, ToWide(parts.host).c_str(), parts.port, nullptr, nullptr,
                                   INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection_) return false;
    request_ = HttpOpenRequestW(connection_, L"POST", ToWide(parts.ObjectName()).c_str(), nullptr, nullptr, nullptr,
                                kRequestFlags | (parts.secure ? INTERNET_FLAG_SECURE : 0), 0);
    if (!request_) return false;
    if (timeoutSeconds >= 0) {
        DWORD ms = static_cast<DWORD>(timeoutSeconds) * 1000;
        InternetSetOptionW(request_, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof(ms));
        InternetSetOptionW(request_, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms));
        InternetSetOptionW(request_, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof(ms));
    }
    return true;
}

bool HttpKitSession::Post(const std::wstring& name, const std::wstring& url, const std::wstring& headerLines,
                          const std::string& body, int timeoutSeconds, std::string& answer, DWORD& status) {
    answer.clear();
    status = 0;
    HINTERNET request = nullptr;
    {
        ScopedLock hold(lock_);
        if (cancelled_) return false;
        if (!OpenLocked(url, timeoutSeconds)) {
            LogMessage(LogError, LogLogic, L"[%s] Http kit could not open a request to '%s' (error %d)!",
                       name.c_str(), url.c_str(), static_cast<int>(GetLastError()));
            CloseHandlesLocked();
            return false;
        }
        request = request_;
    }

    bool complete = false;
    if (HttpSendRequestW(request, headerLines.empty() ? nullptr : headerLines.c_str(),
                         static_cast<DWORD>(headerLines.size()), body.empty() ? nullptr : const_cast<char*>(body.data()),
                         static_cast<DWORD>(body.size()))) {
        QueryNumber(request, HTTP_QUERY_STATUS_CODE, status);
        if (status == 0) {
            // The connection closed before any status line came: there is no answer.
            LogMessage(LogError, LogLogic, L"[%s] Http kit got no answer from '%s'!", name.c_str(), url.c_str());
            ScopedLock hold(lock_);
            CloseHandlesLocked();
            return false;
        }
        DWORD contentLength = 0;
        const bool hasContentLength = QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, contentLength);
        bool readFailed = false;
        char buffer[kReadBufferBytes];
        for (;;) {
            {
                ScopedLock hold(lock_);
                if (cancelled_) {
                    readFailed = true;
                    break;
                }
            }
            DWORD read = 0;
            if (!InternetReadFile(request, buffer, sizeof(buffer), &read)) {
                readFailed = true;
                break;
            }
            if (read == 0) break;
            answer.append(buffer, read);
        }
        complete = IsBodyComplete(readFailed, answer.size(), hasContentLength, contentLength);
        if (!complete) {
            LogMessage(LogError, LogLogic, L"[%s] Http kit answer ended after %d bytes!", name.c_str(),
                       static_cast<int>(answer.size()));
        } else if (status != 200) {
            // The owners take success for status 200: a 404 must not mark a report as delivered.
            LogMessage(LogError, LogLogic, L"[%s] Http kit answer has status %d!", name.c_str(),
                       static_cast<int>(status));
            complete = false;
            answer.clear();
        }
    } else {
        LogMessage(LogError, LogLogic, L"[%s] Http kit failed to send the request with error %d!", name.c_str(),
                   static_cast<int>(GetLastError()));
    }

    ScopedLock hold(lock_);
    CloseHandlesLocked();
    return complete && !cancelled_;
}

HttpRequestResult SendWithKit(HttpRequestJob& job) {
    const std::wstring headerLines = ToWide(job.headers.FormatRequestLines());
    const int timeoutSeconds = KitTimeoutSeconds(job.timeoutMs);
    HttpRequestResult result = HttpResultOk;
    for (int retry = 0;; ++retry) {
        LogMessage(LogInfo, LogLogic, L"[%s] Sending http %s request retry #%d to server '%s'...", job.name.c_str(),
                   job.Verb(), retry, job.url.c_str());
        job.startTick = GetTickCount();
        job.responseText.clear();
        std::string answer;
        DWORD status = 0;
        if (job.kit->Post(job.name, job.url, headerLines, job.body, timeoutSeconds, answer, status)) {
            job.responseText = NarrowToWide(TextBeforeFirstNul(answer));
            result = HttpResultOk;
        } else {
            result = HttpResultSendFailed;
            if (job.IsAborting()) result = HttpResultAborted;
        }
        if (result == HttpResultOk || job.IsAborting() || retry >= job.kitRetries) break;
    }
    return result;
}

}  // namespace pl
