#include <winsock2.h>

#include "testing/httpserver/HttpStandInServer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using pl::ScopedLock;

namespace pltest {

namespace {

const size_t kMaxHeaderBytes = 64 * 1024;
const size_t kMaxBodyBytes = 16 * 1024 * 1024;
// How often a waiting thread looks at the stop event.
const DWORD kPollMs = 20;

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(begin, end - begin);
}

const char* StatusText(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

bool HasHeaderIn(const HttpHeaderList& headers, const char* name) {
    for (const auto& header : headers) {
        if (EqualsNoCase(header.first, name)) return true;
    }
    return false;
}

// Splits a request target into its path and query; an absolute URL (as a proxy sees it) loses its
// scheme and authority first.
void SplitTarget(const std::string& target, std::string& path, std::string& query) {
    std::string rest = target;
    const size_t scheme = rest.find("://");
    if (scheme != std::string::npos && rest.compare(0, 1, "/") != 0) {
        const size_t slash = rest.find('/', scheme + 3);
        rest = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    }
    const size_t mark = rest.find('?');
    path = rest.substr(0, mark);
    query = mark == std::string::npos ? std::string() : rest.substr(mark + 1);
}

}  // namespace

struct HttpStandInServer::Connection {
    HttpStandInServer* server;
    UINT_PTR socket;
};

std::string HttpRecordedRequest::Header(const std::string& name) const {
    for (const auto& header : headers) {
        if (EqualsNoCase(header.first, name)) return header.second;
    }
    return std::string();
}

bool HttpRecordedRequest::HasHeader(const std::string& name) const {
    return HasHeaderIn(headers, name.c_str());
}

HttpScriptedAnswer HttpScriptedAnswer::Text(int status, const std::string& body) {
    HttpScriptedAnswer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

HttpStandInServer::HttpStandInServer() {
    requestEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

HttpStandInServer::~HttpStandInServer() {
    Stop();
    CloseHandle(requestEvent_);
    CloseHandle(stopEvent_);
    if (winsockStarted_) WSACleanup();
}

bool HttpStandInServer::Start(unsigned short port) {
    if (acceptThread_) return false;
    if (!winsockStarted_) {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
        winsockStarted_ = true;
    }
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener_ == INVALID_SOCKET) return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    int length = sizeof(address);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener_, SOMAXCONN) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
        return false;
    }
    port_ = ntohs(address.sin_port);
    ResetEvent(stopEvent_);
    acceptThread_ = CreateThread(nullptr, 0, AcceptThreadProc, this, 0, nullptr);
    if (!acceptThread_) {
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
        return false;
    }
    return true;
}

void HttpStandInServer::Stop() {
    if (!acceptThread_) return;
    SetEvent(stopEvent_);
    WaitForSingleObject(acceptThread_, INFINITE);
    CloseHandle(acceptThread_);
    acceptThread_ = nullptr;
    // No new connection thread starts once the accept thread has ended.
    std::vector<HANDLE> threads;
    {
        ScopedLock hold(lock_);
        threads.swap(connectionThreads_);
    }
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    closesocket(listener_);
    listener_ = INVALID_SOCKET;
}

std::wstring HttpStandInServer::BaseUrl() const {
    wchar_t text[64];
    _snwprintf(text, 63, L"http://127.0.0.1:%u", static_cast<unsigned>(port_));
    text[63] = L'\0';
    return text;
}

std::wstring HttpStandInServer::Url(const std::wstring& pathAndQuery) const {
    return BaseUrl() + pathAndQuery;
}

void HttpStandInServer::SetHandler(HttpRequestHandler handler) {
    ScopedLock hold(lock_);
    handler_ = std::move(handler);
}

void HttpStandInServer::SetAnswer(const std::string& path, const HttpScriptedAnswer& answer) {
    ScopedLock hold(lock_);
    answers_[path] = answer;
}

std::vector<HttpRecordedRequest> HttpStandInServer::Requests() const {
    ScopedLock hold(lock_);
    return requests_;
}

size_t HttpStandInServer::RequestCount() const {
    ScopedLock hold(lock_);
    return requests_.size();
}

size_t HttpStandInServer::ConnectionCount() const {
    ScopedLock hold(lock_);
    return connectionCount_;
}

bool HttpStandInServer::WaitForRequests(size_t count, DWORD timeoutMs) const {
    const DWORD start = GetTickCount();
    for (;;) {
        ResetEvent(requestEvent_);
        if (RequestCount() >= count) return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        WaitForSingleObject(requestEvent_, timeoutMs - elapsed);
    }
}

DWORD WINAPI HttpStandInServer::AcceptThreadProc(void* parameter) {
    static_cast<HttpStandInServer*>(parameter)->AcceptLoop();
    return 0;
}

DWORD WINAPI HttpStandInServer::ConnectionThreadProc(void* parameter) {
    Connection* connection = static_cast<Connection*>(parameter);
    connection->server->Serve(connection->socket);
    closesocket(connection->socket);
    delete connection;
    return 0;
}

void HttpStandInServer::AcceptLoop() {
    while (WaitForSingleObject(stopEvent_, 0) != WAIT_OBJECT_0) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener_, &readable);
        timeval wait = {0, static_cast<long>(kPollMs * 1000)};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
        SOCKET accepted = accept(listener_, nullptr, nullptr);
        if (accepted == INVALID_SOCKET) continue;
        Connection* connection = new Connection{this, accepted};
        HANDLE thread = CreateThread(nullptr, 0, ConnectionThreadProc, connection, 0, nullptr);
        if (!thread) {
            closesocket(accepted);
            delete connection;
            continue;
        }
        ScopedLock hold(lock_);
        ++connectionCount_;
        connectionThreads_.push_back(thread);
    }
}

void HttpStandInServer::Serve(Socket socket) {
    std::string pending;
    for (;;) {
        HttpRecordedRequest request;
        if (!ReadRequest(socket, pending, request)) return;
        HttpRequestHandler handler;
        {
            ScopedLock hold(lock_);
            requests_.push_back(request);
            handler = handler_;
        }
        SetEvent(requestEvent_);
        const HttpScriptedAnswer answer = handler ? handler(request) : ScriptedAnswer(request);
        bool keepOpen = !EqualsNoCase(request.Header("Connection"), "close");
        if (!Answer(socket, answer, keepOpen) || !keepOpen) return;
    }
}

HttpScriptedAnswer HttpStandInServer::ScriptedAnswer(const HttpRecordedRequest& request) {
    ScopedLock hold(lock_);
    auto found = answers_.find(request.path);
    if (found != answers_.end()) return found->second;
    return HttpScriptedAnswer::Text(404, "no answer scripted for this path");
}

// Reads more bytes into pending; false when the peer closed, an error came or the server stops.
static bool ReceiveMore(SOCKET socket, HANDLE stopEvent, std::string& pending) {
    for (;;) {
        if (WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket, &readable);
        timeval wait = {0, static_cast<long>(kPollMs * 1000)};
        const int ready = select(0, &readable, nullptr, nullptr, &wait);
        if (ready < 0) return false;
        if (ready == 0) continue;
        char buffer[8192];
        const int received = recv(socket, buffer, sizeof(buffer), 0);
        if (received <= 0) return false;
        pending.append(buffer, static_cast<size_t>(received));
        return true;
    }
}

bool HttpStandInServer::ReadRequest(Socket socket, std::string& pending, HttpRecordedRequest& request) {
    size_t headerEnd;
    while ((headerEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        if (pending.size() > kMaxHeaderBytes || !ReceiveMore(socket, stopEvent_, pending)) return false;
    }
    const std::string head = pending.substr(0, headerEnd);
    pending.erase(0, headerEnd + 4);

    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    const size_t lastSpace = requestLine.rfind(' ');
    if (firstSpace == std::string::npos || lastSpace == firstSpace) return false;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    SplitTarget(request.target, request.path, request.query);

    while (lineEnd != std::string::npos) {
        const size_t begin = lineEnd + 2;
        lineEnd = head.find("\r\n", begin);
        const std::string line = head.substr(begin, lineEnd == std::string::npos ? std::string::npos : lineEnd - begin);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }

    if (request.HasHeader("Transfer-Encoding")) return false;  // not sent by the clients served here
    const std::string lengthText = request.Header("Content-Length");
    const unsigned long long length = lengthText.empty() ? 0 : std::strtoull(lengthText.c_str(), nullptr, 10);
    if (length > kMaxBodyBytes) return false;
    while (pending.size() < length) {
        if (!ReceiveMore(socket, stopEvent_, pending)) return false;
    }
    request.body = pending.substr(0, static_cast<size_t>(length));
    pending.erase(0, static_cast<size_t>(length));
    return true;
}

bool HttpStandInServer::PauseUnlessStopping(DWORD milliseconds) {
    if (milliseconds == 0) return WaitForSingleObject(stopEvent_, 0) != WAIT_OBJECT_0;
    return WaitForSingleObject(stopEvent_, milliseconds) != WAIT_OBJECT_0;
}

bool HttpStandInServer::SendAll(Socket socket, const char* data, size_t length) {
    while (length > 0) {
        const int sent = send(socket, data, static_cast<int>(length), 0);
        if (sent <= 0) return false;
        data += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

// Sends body[0, end) in the pieces the splits give, chunk-framed when the answer is chunked.
bool HttpStandInServer::SendBodyPieces(Socket socket, const std::string& body, size_t end,
                                       const HttpScriptedAnswer& answer) {
    const bool chunked = answer.framing == HttpScriptedAnswer::Framing::Chunked;
    std::vector<size_t> bounds;
    for (size_t split : answer.splits) {
        if (split > 0 && split < end && (bounds.empty() || split > bounds.back())) bounds.push_back(split);
    }
    bounds.push_back(end);
    size_t begin = 0;
    for (size_t i = 0; i < bounds.size(); ++i) {
        const size_t pieceEnd = bounds[i];
        if (i > 0 && !PauseUnlessStopping(answer.segmentPauseMs)) return false;
        if (pieceEnd == begin) continue;
        if (chunked) {
            char size[32];
            std::snprintf(size, sizeof(size), "%zx\r\n", pieceEnd - begin);
            if (!SendAll(socket, size, std::strlen(size))) return false;
        }
        if (!SendAll(socket, body.data() + begin, pieceEnd - begin)) return false;
        if (chunked && !SendAll(socket, "\r\n", 2)) return false;
        begin = pieceEnd;
    }
    return true;
}

bool HttpStandInServer::Answer(Socket socket, const HttpScriptedAnswer& answer, bool& keepOpen) {
    if (answer.delayMs != 0 && !PauseUnlessStopping(answer.delayMs)) return false;
    if (answer.drop == HttpScriptedAnswer::Drop::BeforeAnswer) return false;

    const bool dropInBody = answer.drop == HttpScriptedAnswer::Drop::InBody;
    if (answer.framing == HttpScriptedAnswer::Framing::UntilClose || dropInBody) keepOpen = false;

    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                       (answer.reason.empty() ? std::string(StatusText(answer.status)) : answer.reason) + "\r\n";
    for (const auto& header : answer.headers) head += header.first + ": " + header.second + "\r\n";
    switch (answer.framing) {
        case HttpScriptedAnswer::Framing::ContentLength:
            if (!HasHeaderIn(answer.headers, "Content-Length")) {
                const unsigned long long declared = answer.declaredLength >= 0
                                                        ? static_cast<unsigned long long>(answer.declaredLength)
                                                        : answer.body.size();
                head += "Content-Length: " + std::to_string(declared) + "\r\n";
            }
            break;
        case HttpScriptedAnswer::Framing::Chunked:
            head += "Transfer-Encoding: chunked\r\n";
            break;
        case HttpScriptedAnswer::Framing::UntilClose:
            break;
    }
    if (!keepOpen) head += "Connection: close\r\n";
    head += "\r\n";
    if (!SendAll(socket, head.data(), head.size())) return false;

    const size_t end = dropInBody ? std::min(answer.dropAfterBodyBytes, answer.body.size()) : answer.body.size();
    if (!SendBodyPieces(socket, answer.body, end, answer)) return false;
    if (dropInBody) return false;
    if (answer.framing == HttpScriptedAnswer::Framing::Chunked && !SendAll(socket, "0\r\n\r\n", 5)) return false;
    if (answer.framing == HttpScriptedAnswer::Framing::ContentLength && answer.declaredLength >= 0 &&
        static_cast<size_t>(answer.declaredLength) != answer.body.size()) {
        keepOpen = false;  // the framing is off: the connection cannot carry another request
    }
    return true;
}

}  // namespace pltest
