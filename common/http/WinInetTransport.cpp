#include "common/http/WinInetTransport.h"

#include "common/http/HttpProxySettings.h"
#include "common/http/HttpRequestJob.h"
#include "common/http/core/HttpTransferRules.h"
#include "common/http/core/HttpUrl.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/win/ScopedHandles.h"
#include "common/win/WideText.h"

namespace pl {

namespace {

const wchar_t kAgent[] = L"PLEnrichment";
const DWORD kReadBufferBytes = 10240;
// INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE
const DWORD kNoCacheFlags = 0x84000100;

// The download file of one send: opened before anything is sent, deleted when the body came short.
class DownloadFile {
public:
    ~DownloadFile() { Close(); }
    bool Open(const std::wstring& path) {
        path_ = path;
        file_.Reset(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file_.Valid();
    }
    bool IsOpen() const { return file_.Valid(); }
    bool Write(const char* data, DWORD size) {
        DWORD written = 0;
        const bool ok = WriteFile(file_.Get(), data, size, &written, nullptr) && written == size;
        if (ok) anyChunkWritten_ = true;
        return ok;
    }
    bool AnyChunkWritten() const { return anyChunkWritten_; }
    void Close() {
        if (!IsOpen()) return;
        FlushFileBuffers(file_.Get());
        file_.Reset();
    }
    void Delete() {
        Close();
        DeleteFileW(path_.c_str());
    }

private:
    std::wstring path_;
    ScopedFile file_;
    bool anyChunkWritten_ = false;
};

bool QueryNumber(HINTERNET request, DWORD query, DWORD& value) {
    DWORD size = sizeof(value);
    return HttpQueryInfoW(request, query | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr) != FALSE;
}

HttpRequestResult SendOnce(HttpRequestJob& job, bool& retryThroughBrowserProxy) {
    retryThroughBrowserProxy = false;
    WinInetConnection& connection = *job.connection;
    LogMessage(LogInfo, LogLogic, L"[%s] Sending http %s request to server '%s'...", job.name.c_str(), job.Verb(),
               job.url.c_str());
    job.startTick = GetTickCount();

    DownloadFile file;
    if (!job.downloadFile.empty() && !file.Open(job.downloadFile)) {
        LogMessage(LogError, LogLogic, L"[%s] Failed to create download file '%s' with last error = %d!",
                   job.name.c_str(), job.downloadFile.c_str(), static_cast<int>(GetLastError()));
        return HttpResultFileNotCreated;
    }

    HINTERNET request = connection.Request();
    if (!request) return job.IsAborting() ? HttpResultAborted : HttpResultOpenFailed;
    if (!job.headerText.empty()) {
        HttpAddRequestHeadersW(request, job.headerText.c_str(), static_cast<DWORD>(-1), 0);
    }
    if (HasRequestTimeout(job.timeoutMs)) connection.ApplyTimeout(static_cast<DWORD>(job.timeoutMs));

    HttpRequestResult result = HttpResultOk;
    bool readFailed = false;
    unsigned long long total = 0;
    DWORD contentLength = 0;
    BOOL sent = HttpSendRequestW(request, nullptr, 0, job.body.empty() ? nullptr : &job.body[0],
                                 static_cast<DWORD>(job.body.size()));
    DWORD status = 0;
    if (sent && (!QueryNumber(request, HTTP_QUERY_STATUS_CODE, status) || status == 0)) {
        // The connection closed before any status line came: no answer at all, so the send failed.
        sent = FALSE;
        SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
    }
    if (sent) {
        if (status != 200) {
            LogMessage(LogError, LogLogic, L"[%s] Server answered with http status %d!", job.name.c_str(),
                       static_cast<int>(status));
            result = HttpResultBadStatus;
        } else {
            const bool hasContentLength = QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, contentLength);
            if (!hasContentLength) contentLength = 0;
            job.responseText.clear();
            // The raw bytes are kept and converted once at the end: a chunk ends wherever the network
            // cut it, also inside a multi-byte character.
            std::string raw;
            char buffer[kReadBufferBytes];
            for (;;) {
                if (job.IsAborting()) {
                    readFailed = true;
                    break;
                }
                DWORD read = 0;
                if (!InternetReadFile(request, buffer, sizeof(buffer), &read)) {
                    readFailed = true;
                    break;
                }
                if (read == 0) break;
                if (file.IsOpen() && !file.Write(buffer, read)) readFailed = true;
                raw.append(buffer, read);
                total += read;
                job.PostProgress(static_cast<DWORD>(total), contentLength);
                if (readFailed) break;
            }
            job.responseText = NarrowToWide(TextBeforeFirstNul(raw));
            if (!file.IsOpen() && !IsBodyComplete(readFailed, total, hasContentLength, contentLength)) {
                LogMessage(LogError, LogLogic, L"[%s] The answer ended after %d of its bytes!", job.name.c_str(),
                           static_cast<int>(total));
                result = HttpResultBadStatus;
            }
        }
    } else if (job.IsAborting() && !job.IsTimedOut()) {
        result = HttpResultAborted;
    } else {
        const DWORD error = GetLastError();
        const wchar_t* reason = error == ERROR_INTERNET_OPERATION_CANCELLED ? L" (The operation was canceled)"
                                : error == ERROR_INTERNET_TIMEOUT            ? L" (The request has timed out)"
                                                                             : L"";
        LogMessage(LogError, LogLogic, L"[%s] Failed to send http request with last error = %d%s!", job.name.c_str(),
                   static_cast<int>(error), reason);
        result = error == ERROR_INTERNET_TIMEOUT ? HttpResultTimedOut : HttpResultSendFailed;
        retryThroughBrowserProxy = !job.IsTimedOut();
    }

    if (file.IsOpen()) {
        file.Close();
        if (readFailed || !IsDownloadComplete(file.AnyChunkWritten(), total, contentLength)) {
            // A download that did not come whole is a bad download, also when the send itself failed
            // or timed out: the owner of a download learns one thing, that there is no file.
            file.Delete();
            result = HttpResultBadStatus;
        }
    }
    if (job.IsAborting() && !job.IsTimedOut()) result = HttpResultAborted;
    return result;
}

HttpRequestResult RetryThroughBrowserProxy(HttpRequestJob& job, HttpRequestResult failed) {
    const std::wstring browserProxy = ReadIEProxyServer();
    if (browserProxy == ReadProductProxyServer()) return failed;
    LogMessage(LogDebug, LogLogic, L"[%s] Trying to connect using IE default proxy '%s'...", job.name.c_str(),
               browserProxy.c_str());
    job.connection->CloseAll();
    const bool savedOverride = job.proxyOverride;
    const std::wstring savedOverrideText = job.proxyOverrideText;
    job.proxyOverride = true;
    job.proxyOverrideText = browserProxy;
    HttpRequestResult result = job.connection->OpenRequest(job);
    if (result == HttpResultOk) {
        bool ignored = false;
        result = SendOnce(job, ignored);
    }
    if (result == HttpResultOk) {
        LogMessage(LogInfo, LogLogic, L"[%s] Changed proxy settings to IE default proxy '%s'", job.name.c_str(),
                   browserProxy.c_str());
        StoreProductProxyChoice(browserProxy);
    } else {
        job.proxyOverride = savedOverride;
        job.proxyOverrideText = savedOverrideText;
    }
    return result;
}

}  // namespace

WinInetConnection::~WinInetConnection() { CloseAllLocked(); }

void WinInetConnection::Release() {
    if (InterlockedDecrement(&refs_) == 0) delete this;
}

HttpRequestResult WinInetConnection::OpenRequest(HttpRequestJob& job) {
    ScopedLock hold(lock_);
    if (job.IsAborting()) return HttpResultAborted;
    if (request_) {
        InternetCloseHandle(request_);
        request_ = nullptr;
    }
    if (!session_) {
        const std::wstring proxy = job.proxyOverride ? job.proxyOverrideText : ReadProductProxyServer();
        session_ = proxy.empty() ? InternetOpenW(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)
                                 : InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PROXY, proxy.c_str(), nullptr, 0);
        if (!session_) return HttpResultOpenFailed;
    }
    HttpUrlParts parts;
    if (!SplitHttpUrl(ToU16(job.url), parts)) return HttpResultBadAddress;
    if (!connection_) {
        connection_ = InternetConnectW(session_, ToWide(parts.host).c_str(), parts.port, nullptr, nullptr,
                                       INTERNET_SERVICE_HTTP, 0, 0);
        if (!connection_) return HttpResultOpenFailed;
    }
    DWORD flags = 0;
    if (job.keepAlive) flags |= INTERNET_FLAG_KEEP_CONNECTION;
    if (job.noCache) flags |= kNoCacheFlags;
    if (parts.secure) flags |= INTERNET_FLAG_SECURE;
    request_ = HttpOpenRequestW(connection_, job.Verb(), ToWide(parts.ObjectName()).c_str(), nullptr, nullptr, nullptr,
                                flags, 0);
    return request_ ? HttpResultOk : HttpResultOpenFailed;
}

HINTERNET WinInetConnection::Request() const {
    ScopedLock hold(lock_);
    return request_;
}

void WinInetConnection::ApplyTimeout(DWORD milliseconds) {
    ScopedLock hold(lock_);
    const DWORD options[] = {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                             INTERNET_OPTION_RECEIVE_TIMEOUT};
    const HINTERNET handles[] = {session_, connection_, request_};
    for (HINTERNET handle : handles) {
        if (!handle) continue;
        for (DWORD option : options) {
            DWORD value = milliseconds;
            InternetSetOptionW(handle, option, &value, sizeof(value));
        }
    }
}

void WinInetConnection::CloseRequest() {
    ScopedLock hold(lock_);
    if (request_) InternetCloseHandle(request_);
    request_ = nullptr;
}

void WinInetConnection::CloseAll() {
    ScopedLock hold(lock_);
    CloseAllLocked();
}

void WinInetConnection::CloseAllLocked() {
    HINTERNET* handles[] = {&request_, &connection_, &session_};
    for (HINTERNET* handle : handles) {
        if (*handle) InternetCloseHandle(*handle);
        *handle = nullptr;
    }
}

HttpRequestResult SendWithWinInet(HttpRequestJob& job) {
    bool retry = false;
    HttpRequestResult result = SendOnce(job, retry);
    if (retry && !job.IsAborting()) result = RetryThroughBrowserProxy(job, result);
    return result;
}

}  // namespace pl
