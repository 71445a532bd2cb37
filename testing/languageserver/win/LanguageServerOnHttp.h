#pragma once
// The stand-in language server on the loopback HTTP stand-in server, for tests of the engine under
// Wine: every request is answered by StandInLanguageServer (the web server's pages too), on the
// server's connection threads.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/framework/Sync.h"
#include "testing/httpserver/HttpStandInServer.h"
#include "testing/languageserver/core/StandInLanguageServer.h"

namespace pltest {

class LanguageServerOnHttp {
public:
    LanguageServerOnHttp();
    ~LanguageServerOnHttp();

    bool Start(unsigned short port = 0);
    void Stop();
    unsigned short Port() const { return http_.Port(); }

    void QueueReply(char16_t requestLetter, const LanguageReply& reply);
    void SetStandingReply(char16_t requestLetter, const LanguageReply& reply);
    void ClearScripts();
    // The requests as the language server read them, in order.
    std::vector<pl::ServerRequest> Requests() const;
    // The requests to the web server's pages (add-word and report), in order.
    std::vector<SideRequest> SideRequests() const;
    bool WaitForSideRequests(size_t count, DWORD timeoutMs) const;
    // The HTTP side: request line, headers and body of each.
    std::vector<HttpRecordedRequest> HttpRequests() const { return http_.Requests(); }
    // Waits until the language server has read at least count requests, so that Requests() holds
    // them; false when the deadline passes first. (The HTTP server counts a request before its
    // handler has passed it on.)
    bool WaitForRequests(size_t count, DWORD timeoutMs) const;

private:
    HttpScriptedAnswer Answer(const HttpRecordedRequest& request);
    bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) const;

    mutable pl::CriticalSection lock_;
    StandInLanguageServer server_;
    HANDLE recorded_ = nullptr;  // set each time the language server has read a request
    HttpStandInServer http_;
};

}  // namespace pltest
