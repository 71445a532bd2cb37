#pragma once
// The HTTP client every server conversation of the system goes through. One request at a time:
// asynchronously on a worker thread of its own, with the result delivered on the owner's
// user-interface thread (through messages posted to a hidden window), or synchronously on the
// calling thread. Two transports sit behind it, chosen process-wide by the debug value "UseChilkat":
// the kit transport (the default) and WinINet.
//
// The done callback of an asynchronous request runs exactly once, on the thread that owns the
// client, unless the request was aborted first (by Abort, or by a new request on the same client).

#include <windows.h>

#include <string>

#include "common/http/HttpRequestResult.h"
#include "common/http/core/HttpHeaderMap.h"

namespace pl {

class HttpRequestJob;
class WinInetConnection;

typedef void (*HttpDoneCallback)(void* context, HttpRequestResult result);
typedef void (*HttpProgressCallback)(void* context, DWORD bytesSoFar, DWORD totalLength);

// Test seam: the InternetGetConnectedState that IsInternetConnected asks. Null restores the system's;
// returns the one it replaces.
typedef BOOL(WINAPI* InternetGetConnectedStateFn)(LPDWORD flags, DWORD reserved);
InternetGetConnectedStateFn SetInternetGetConnectedStateForTesting(InternetGetConnectedStateFn probe);

class CHttpWebClient {
public:
    // The longest any abort of this client waits for its worker before leaving it to end on its own.
    // Under Wine a worker blocked in a send to a server that never answers is not woken when its
    // handles are closed, so no wait here is without limit.
    static const DWORD kAbortWaitMs = 500;

    CHttpWebClient();
    ~CHttpWebClient();
    CHttpWebClient(const CHttpWebClient&) = delete;
    CHttpWebClient& operator=(const CHttpWebClient&) = delete;

    // A GET, answered into the response text and, with a file name, written to that file. A GET of
    // the URL and file already running keeps the running request (taking the new progress callback,
    // when one is given). False when the request could not be opened: m_result tells why, and no
    // callback follows. A running request that is replaced ends as Abort ends it, waiting at most
    // kAbortWaitMs.
    bool GetAsync(const std::wstring& url, const std::wstring& downloadFile, void* context, HttpDoneCallback done,
                  HttpProgressCallback progress);
    // A POST of the body; a running request is always aborted first.
    bool PostAsync(const std::wstring& url, const void* body, DWORD length, void* context, HttpDoneCallback done,
                   HttpProgressCallback progress);
    bool PostTextAsync(const std::wstring& url, const char* text, void* context, HttpDoneCallback done,
                       HttpProgressCallback progress);
    // A POST on the calling thread: no callback, no progress, no watchdog. True when m_result is 0.
    bool Post(const std::wstring& url, const void* body, DWORD length);
    bool PostText(const std::wstring& url, const char* text);

    // Ends the current request: closes its handles (the session and connection too unless
    // keepConnection), waits up to waitMs for the worker and forgets the callbacks. A worker still busy
    // after the wait is left to finish on its own; it can no longer reach this client.
    void Abort(bool keepConnection, DWORD waitMs);

    // A header of the kit transport's next request.
    void SetHeader(const std::wstring& name, const std::wstring& value);
    std::wstring GetResponseText() const { return m_responseText; }
    // The outcome of the last request; for an asynchronous one, final once its done callback runs.
    HttpRequestResult Result() const { return m_result; }

    // The settings of the next requests, kept until the owner changes them.
    void SetRequestName(const std::wstring& name) { m_name = name; }  // "[name]" in the log lines
    void SetHeaderText(const std::wstring& lines) { m_headerText = lines; }  // CRLF-terminated; WinINet
    // Milliseconds for each wait on the network (and, asynchronously over WinINet, for the whole
    // transfer); -1: none. Every owner sets one: without it a server that never answers holds the
    // request until the owner gives up on it.
    void SetTimeout(int milliseconds) { m_timeout = milliseconds; }
    // Keeps the WinINet session and connection for the next request, which must then go to the same
    // server and port.
    void SetKeepConnection(bool keep) { m_keepConnection = keep; }
    void SetKeepAlive(bool keepAlive) { m_keepAlive = keepAlive; }  // INTERNET_FLAG_KEEP_CONNECTION
    void SetNoCache(bool noCache) { m_noCache = noCache; }  // RELOAD | NO_CACHE_WRITE | PRAGMA_NOCACHE

    // Whether the system reports a connection to the internet.
    static bool IsInternetConnected();
    // The process-wide transport switch, set by every constructor from "UseChilkat".
    static bool UsesKitTransport();

    HWND Window() const { return m_window; }

private:
    enum { kWatchdogTimerId = 1 };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static DWORD WINAPI WorkerThreadProc(void* parameter);
    bool EnsureWindow();
    HttpRequestJob* NewJob(const std::wstring& url, bool post, const void* body, DWORD length, bool async);
    bool StartAsync(HttpRequestJob* job, void* context, HttpDoneCallback done, HttpProgressCallback progress);
    HttpRequestResult OpenOnTransport(HttpRequestJob& job);
    void TakeOutcome(HttpRequestJob& job);
    void DropPendingMessages();
    void OnDone(WPARAM result, LPARAM requestId);
    void OnProgress(WPARAM bytesSoFar, LPARAM totalLength);
    void OnWatchdog();

    HttpRequestResult m_result = HttpResultOk;
    std::wstring m_name = L"Unknown";
    std::wstring m_headerText;
    int m_timeout = -1;
    bool m_keepConnection = false;
    bool m_keepAlive = false;
    bool m_noCache = true;

    HWND m_window = nullptr;
    std::wstring m_url;
    bool m_post = false;
    std::wstring m_downloadFile;
    std::string m_body;
    std::wstring m_responseText;
    HttpHeaderMap m_headers;
    bool m_proxyOverride = false;
    std::wstring m_proxyOverrideText;

    HttpRequestJob* m_job = nullptr;           // the request under way, with its worker
    WinInetConnection* m_connection = nullptr; // kept between requests with m_keepConnection
    HANDLE m_thread = nullptr;
    LPARAM m_requestId = 0;                    // the request whose completion is awaited; 0: none
    LPARAM m_lastRequestId = 0;

    void* m_context = nullptr;
    HttpDoneCallback m_done = nullptr;
    HttpProgressCallback m_progress = nullptr;
};

}  // namespace pl
