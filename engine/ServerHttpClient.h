#pragma once
// The part of the HTTP web client that the request client uses: one request at a time, asynchronous
// with a done callback on the owner's thread, or synchronous. The engine runs on CHttpWebClient; tests
// of the request road may put in a transport of their own.

#include <windows.h>

#include <memory>
#include <string>

#include "engine/core/TextCodec.h"

namespace pl {

// Results as the HTTP web client gives them (0 ok, 1 open failed, 2 send failed, 3 bad address,
// 5 bad status, 7 aborted, 8 timed out).
enum ServerTransferResult : int {
    kServerTransferOk = 0,
    kServerTransferOpenFailed = 1,
    kServerTransferSendFailed = 2,
    kServerTransferBadAddress = 3,
    kServerTransferBadStatus = 5,
    kServerTransferAborted = 7,
    kServerTransferTimedOut = 8,
};

class ServerHttpClient {
public:
    typedef void (*DoneCallback)(void* context, int result);

    virtual ~ServerHttpClient() = default;

    virtual void SetRequestName(const std::wstring& name) = 0;
    virtual void SetTimeout(int milliseconds) = 0;
    // Extra request headers, CRLF-terminated lines (WinINet transport).
    virtual void SetHeaderText(const std::wstring& headers) = 0;
    // One header of the next request (kit transport).
    virtual void SetHeader(const std::wstring& name, const std::wstring& value) = 0;

    // False when the request could not be opened: Result() tells why, and no callback follows.
    // Otherwise done runs once on this thread, unless the request is aborted first.
    virtual bool PostAsync(const std::wstring& url, const std::string& body, void* context, DoneCallback done) = 0;
    // A GET of the address (no body), asynchronous as PostAsync. A GET of the address already running
    // keeps the running request.
    virtual bool GetAsync(const std::wstring& url, void* context, DoneCallback done) = 0;
    // On the calling thread; true when the result is 0.
    virtual bool Post(const std::wstring& url, const std::string& body) = 0;
    // Ends the running request without waiting for it; its callback never runs.
    virtual void Abort() = 0;

    virtual int Result() const = 0;
    virtual std::wstring ResponseText() const = 0;
};

// The system's HTTP web client.
std::unique_ptr<ServerHttpClient> CreateServerHttpClient();

// Makes the clients of CreateServerHttpClient; tests put in their own. Null restores the default.
typedef std::unique_ptr<ServerHttpClient> (*ServerHttpClientMaker)();
void SetServerHttpClientMaker(ServerHttpClientMaker maker);

// The system's ANSI code page, for the request bodies.
class SystemAnsiCodePage : public AnsiCodePage {
public:
    std::string FromUtf16(const std::u16string& text) const override;
    std::u16string ToUtf16(const std::string& bytes) const override;
};

}  // namespace pl
