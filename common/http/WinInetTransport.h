#pragma once
// The WinINet transport: the session, connection and request handles of a client, shared between the
// owner (who opens and aborts) and the worker (who sends, and reopens for the retry through the
// browser's proxy). Every open and close happens under one lock, and nothing is opened any more once
// the request's abort has begun, so an abort and the worker's retry can never close or leak each
// other's handles.

#include <windows.h>
#include <wininet.h>

#include "common/framework/Sync.h"
#include "common/http/HttpRequestResult.h"

namespace pl {

class HttpRequestJob;

class WinInetConnection {
public:
    WinInetConnection() = default;
    WinInetConnection(const WinInetConnection&) = delete;
    WinInetConnection& operator=(const WinInetConnection&) = delete;

    void AddRef() { InterlockedIncrement(&refs_); }
    void Release();

    // Opens the session and connection when they are missing, then a request handle for the job.
    HttpRequestResult OpenRequest(HttpRequestJob& job);
    HINTERNET Request() const;
    // The connect, send and receive timeouts of all three handles.
    void ApplyTimeout(DWORD milliseconds);
    void CloseRequest();
    void CloseAll();

private:
    ~WinInetConnection();
    void CloseAllLocked();

    mutable CriticalSection lock_;
    LONG volatile refs_ = 1;
    HINTERNET session_ = nullptr;
    HINTERNET connection_ = nullptr;
    HINTERNET request_ = nullptr;
};

// The send of an opened request (steps of the worker for an asynchronous request), followed when it
// failed by at most one retry through the browser's proxy.
HttpRequestResult SendWithWinInet(HttpRequestJob& job);

}  // namespace pl
