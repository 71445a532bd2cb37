#pragma once
// One request of the HTTP web client: what was asked, what came back, and the state that the worker
// thread and the owner share. The worker holds a reference of its own, so a worker that did not end
// within the owner's wait can be left to finish: it then touches only this object, never the client.

#include <windows.h>

#include <string>

#include "common/framework/Sync.h"
#include "common/http/HttpRequestResult.h"
#include "common/http/core/HttpHeaderMap.h"

namespace pl {

class WinInetConnection;
class HttpKitSession;

class HttpRequestJob {
public:
    HttpRequestJob();
    HttpRequestJob(const HttpRequestJob&) = delete;
    HttpRequestJob& operator=(const HttpRequestJob&) = delete;

    void AddRef();
    void Release();

    // --- What was asked; written by the owner before the request starts, read-only afterwards ---
    std::wstring name;
    std::wstring url;
    bool post = false;
    std::string body;
    std::wstring headerText;     // WinINet transport
    HttpHeaderMap headers;       // kit transport
    int timeoutMs = -1;
    bool keepAlive = false;
    bool noCache = true;
    std::wstring downloadFile;
    bool useKit = true;
    int kitRetries = 0;          // further kit attempts after the first
    HWND window = nullptr;       // where completion and progress go; null for a synchronous request
    LPARAM requestId = 0;

    // The proxy override: read and replaced by the retry through the browser's proxy.
    bool proxyOverride = false;
    std::wstring proxyOverrideText;

    // --- What came back; read by the owner only after the worker has ended ---
    HttpRequestResult result = HttpResultOk;
    std::wstring responseText;
    DWORD startTick = 0;

    // The connection (WinINet) or the kit session the request runs on; the job holds a reference.
    WinInetConnection* connection = nullptr;
    HttpKitSession* kit = nullptr;

    const wchar_t* Verb() const { return post ? L"POST" : L"GET"; }

    // --- Shared state ---
    bool IsAborting() const;
    void MarkAborting();
    bool IsTimedOut() const;
    void ClearTimedOut();
    bool IsRunning() const { return running_ != 0; }
    void SetRunning(bool running) { InterlockedExchange(&running_, running ? 1 : 0); }
    void SetWantsProgress(bool wants) { InterlockedExchange(&wantsProgress_, wants ? 1 : 0); }
    bool CompletionPosted() const;
    // True once the worker has written everything it will write to this job: from then on the owner
    // may take the outcome, also when the worker's thread has not quite ended yet.
    bool IsFinished() const;

    // The worker's end: marks the job finished, then posts the completion once, and never after an
    // abort has begun.
    void PostCompletion();
    void PostProgress(DWORD bytesSoFar, DWORD totalLength);
    // The watchdog takes the completion for itself (and marks the request timed out) unless the
    // worker has already posted it.
    bool ClaimCompletionForWatchdog();

private:
    ~HttpRequestJob();

    mutable CriticalSection lock_;
    LONG volatile refs_ = 1;
    LONG volatile running_ = 0;
    LONG volatile wantsProgress_ = 0;
    bool aborting_ = false;
    bool timedOut_ = false;
    bool completionPosted_ = false;
    bool finished_ = false;
};

// The messages the client posts to its own window.
const UINT WM_HTTPCLIENT_PROGRESS = WM_USER + 111;  // wParam bytes so far, lParam Content-Length
const UINT WM_HTTPCLIENT_DONE = WM_USER + 112;      // wParam the result, lParam the request's id

}  // namespace pl
