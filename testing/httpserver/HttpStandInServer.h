#pragma once
// A loopback HTTP/1.1 server for tests and stand-in programs: it listens on 127.0.0.1 on a free port,
// answers each request through a replaceable handler (by default a table of scripted answers per
// path), records every request it has read, and stops cleanly, also while it is holding an answer back.

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/framework/Sync.h"

namespace pltest {

typedef std::vector<std::pair<std::string, std::string>> HttpHeaderList;

struct HttpRecordedRequest {
    std::string method;
    std::string target;  // the request line's target as sent: path and query, or an absolute URL (proxy)
    std::string path;    // the target's path without the query; also for an absolute URL
    std::string query;   // the part after '?', without it
    HttpHeaderList headers;
    std::string body;

    // The first header of that name (compared without regard to case); empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

struct HttpScriptedAnswer {
    // How the end of the body is told to the client.
    enum class Framing { ContentLength, Chunked, UntilClose };
    // Where the connection is dropped (closed without finishing the answer).
    enum class Drop { None, BeforeAnswer, InBody };
    static const DWORD kNeverAnswer = INFINITE;

    int status = 200;
    std::string reason;  // empty: the usual text for the status
    HttpHeaderList headers;
    std::string body;
    DWORD delayMs = 0;  // wait before answering; kNeverAnswer holds the answer back until Stop
    Framing framing = Framing::ContentLength;
    // Byte offsets into the body where one piece ends and the next begins: chunk boundaries for a
    // chunked body, separate sends (with segmentPauseMs between them) for the other framings.
    std::vector<size_t> splits;
    DWORD segmentPauseMs = 20;
    Drop drop = Drop::None;
    size_t dropAfterBodyBytes = 0;  // with Drop::InBody: the body bytes sent before the drop
    // Content-Length sent instead of the body's size (ContentLength framing only); -1: the size.
    long long declaredLength = -1;

    static HttpScriptedAnswer Text(int status, const std::string& body);
};

typedef std::function<HttpScriptedAnswer(const HttpRecordedRequest&)> HttpRequestHandler;

class HttpStandInServer {
public:
    HttpStandInServer();
    ~HttpStandInServer();
    HttpStandInServer(const HttpStandInServer&) = delete;
    HttpStandInServer& operator=(const HttpStandInServer&) = delete;

    // Binds 127.0.0.1 on the given port (0: a free one) and starts listening on a thread of its own.
    bool Start(unsigned short port = 0);
    // Ends every connection, also one whose answer is held back, and waits for the server's threads.
    void Stop();

    unsigned short Port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::wstring BaseUrl() const;
    std::wstring Url(const std::wstring& pathAndQuery) const;

    // Replaces the handler; the default one answers from the scripted table (404 for other paths).
    void SetHandler(HttpRequestHandler handler);
    // The scripted answer for one path (the target's path without its query).
    void SetAnswer(const std::string& path, const HttpScriptedAnswer& answer);

    std::vector<HttpRecordedRequest> Requests() const;
    size_t RequestCount() const;
    size_t ConnectionCount() const;
    // Waits until at least count requests have been read; false when the deadline passes first.
    bool WaitForRequests(size_t count, DWORD timeoutMs) const;

private:
    struct Connection;
    typedef UINT_PTR Socket;  // a Winsock SOCKET, without making users include winsock2.h first

    static DWORD WINAPI AcceptThreadProc(void* parameter);
    static DWORD WINAPI ConnectionThreadProc(void* parameter);
    void AcceptLoop();
    void Serve(Socket socket);
    bool ReadRequest(Socket socket, std::string& pending, HttpRecordedRequest& request);
    bool Answer(Socket socket, const HttpScriptedAnswer& answer, bool& keepOpen);
    bool SendAll(Socket socket, const char* data, size_t length);
    bool SendBodyPieces(Socket socket, const std::string& body, size_t end, const HttpScriptedAnswer& answer);
    bool PauseUnlessStopping(DWORD milliseconds);
    HttpScriptedAnswer ScriptedAnswer(const HttpRecordedRequest& request);

    mutable pl::CriticalSection lock_;
    HttpRequestHandler handler_;
    std::map<std::string, HttpScriptedAnswer> answers_;
    std::vector<HttpRecordedRequest> requests_;
        std::vector<HANDLE> connectionThreads_;
    size_t connectionCount_ = 0;
    HANDLE requestEvent_ = nullptr;
    HANDLE stopEvent_ = nullptr;
    HANDLE acceptThread_ = nullptr;
    Socket listener_ = ~static_cast<Socket>(0);
    unsigned short port_ = 0;
    bool winsockStarted_ = false;
};

}  // namespace pltest
