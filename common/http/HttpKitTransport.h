#pragma once
// The kit transport: a small HTTP client of its own that keeps the contract the system relies on.
// Every request is a POST of the body to the URL with the header map's headers, connect and read
// timeouts in whole seconds, the browser's proxy settings, and the answer's body as text or a failure.
// Only a whole answer with status 200 is a success; any other status is a failed attempt, with no
// detail beyond the log. It runs over WinINet on a session of its own, which Cancel closes from the
// owner's thread.

#include <windows.h>
#include <wininet.h>

#include <string>

#include "common/framework/Sync.h"
#include "common/http/HttpRequestResult.h"

namespace pl {

class HttpRequestJob;

class HttpKitSession {
public:
    HttpKitSession() = default;
    HttpKitSession(const HttpKitSession&) = delete;
    HttpKitSession& operator=(const HttpKitSession&) = delete;

    void AddRef() { InterlockedIncrement(&refs_); }
    void Release();

    // One POST. timeoutSeconds -1: none. True with the body when a whole answer with status 200 came;
    // status is the answer's status code (0 when none came).
    bool Post(const std::wstring& name, const std::wstring& url, const std::wstring& headerLines,
              const std::string& body, int timeoutSeconds, std::string& answer, DWORD& status);
    // Ends a Post under way and refuses every later one.
    void Cancel();

private:
    ~HttpKitSession();
    void CloseHandlesLocked();
    bool OpenLocked(const std::wstring& url, int timeoutSeconds);

    CriticalSection lock_;
    LONG volatile refs_ = 1;
    bool cancelled_ = false;
    HINTERNET session_ = nullptr;
    HINTERNET connection_ = nullptr;
    HINTERNET request_ = nullptr;
};

// All attempts of a kit request: the first and job.kitRetries more while they fail.
HttpRequestResult SendWithKit(HttpRequestJob& job);

}  // namespace pl
