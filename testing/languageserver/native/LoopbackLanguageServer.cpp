#include "testing/languageserver/native/LoopbackLanguageServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <string>

namespace pltest {

namespace {

const size_t kMaxRequestBytes = 1 << 20;

bool SendAll(int socket, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The value of a header in the head block, or empty.
std::string HeaderValue(const std::string& head, const std::string& name) {
    const std::string lowerHead = Lower(head);
    const std::string key = "\r\n" + Lower(name) + ":";
    const size_t at = lowerHead.find(key);
    if (at == std::string::npos) return std::string();
    size_t start = at + key.size();
    const size_t end = head.find("\r\n", start);
    while (start < end && head[start] == ' ') ++start;
    return head.substr(start, end - start);
}

const char* Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

}  // namespace

LoopbackLanguageServer::LoopbackLanguageServer() = default;

LoopbackLanguageServer::~LoopbackLanguageServer() { Stop(); }

bool LoopbackLanguageServer::Start(uint16_t port) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) return false;
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0) {
        close(listener_);
        listener_ = -1;
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
    return true;
}

void LoopbackLanguageServer::Stop() {
    if (listener_ < 0) return;
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    close(listener_);
    listener_ = -1;
    for (std::thread& connection : connections_) {
        if (connection.joinable()) connection.join();
    }
    connections_.clear();
}

void LoopbackLanguageServer::AcceptLoop() {
    while (!stopping_) {
        pollfd wait = {listener_, POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) continue;
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        connections_.emplace_back([this, connection] {
            Serve(connection);
            close(connection);
        });
    }
}

StandInAnswer LoopbackLanguageServer::AnswerRequest(const std::string& method, const std::string& target,
                                                    const std::string& body) {
    std::lock_guard<std::mutex> lock(lock_);
    return server_.AnswerHttp(method, target, body);
}

void LoopbackLanguageServer::Serve(int socket) {
    std::string pending;
    char buffer[8192];
    while (!stopping_) {
        // The head, then the body by its Content-Length.
        size_t headEnd;
        while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
            pollfd wait = {socket, POLLIN, 0};
            const int ready = poll(&wait, 1, 100);
            if (stopping_) return;
            if (ready <= 0) continue;
            const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
            if (n <= 0 || pending.size() > kMaxRequestBytes) return;
            pending.append(buffer, static_cast<size_t>(n));
        }
        const std::string head = pending.substr(0, headEnd + 2);
        const size_t length = static_cast<size_t>(std::strtoul(HeaderValue(head, "Content-Length").c_str(), nullptr, 10));
        if (length > kMaxRequestBytes) return;
        while (pending.size() < headEnd + 4 + length) {
            const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            pending.append(buffer, static_cast<size_t>(n));
        }
        const std::string body = pending.substr(headEnd + 4, length);
        pending.erase(0, headEnd + 4 + length);

        // The request line: method, target, version.
        const std::string line = head.substr(0, head.find("\r\n"));
        const size_t firstSpace = line.find(' ');
        const size_t secondSpace = firstSpace == std::string::npos ? std::string::npos : line.find(' ', firstSpace + 1);
        const std::string method = line.substr(0, firstSpace);
        const std::string target = secondSpace == std::string::npos
                                       ? std::string()
                                       : line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        const StandInAnswer answer = AnswerRequest(method, target, body);
        for (unsigned waited = 0; waited < answer.delayMs && !stopping_; waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (stopping_ || answer.drop == StandInAnswer::Drop::BeforeAnswer) return;
        std::string response = "HTTP/1.1 " + std::to_string(answer.httpStatus) + " " + Reason(answer.httpStatus) +
                               "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(answer.body.size()) +
                               "\r\n\r\n";
        if (answer.drop == StandInAnswer::Drop::InBody) {
            SendAll(socket, response + answer.body.substr(0, answer.body.size() / 2));
            return;
        }
        if (!SendAll(socket, response + answer.body)) return;
    }
}

}  // namespace pltest
