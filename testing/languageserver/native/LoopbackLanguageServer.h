#pragma once
// The stand-in language server as a program of this machine: HTTP/1.1 on 127.0.0.1, every request
// answered by StandInLanguageServer (the web server's pages by their address, any other request by its
// body; status, delay and drop as it says). Native builds only.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "testing/languageserver/core/StandInLanguageServer.h"

namespace pltest {

class LoopbackLanguageServer {
public:
    LoopbackLanguageServer();
    ~LoopbackLanguageServer();
    LoopbackLanguageServer(const LoopbackLanguageServer&) = delete;
    LoopbackLanguageServer& operator=(const LoopbackLanguageServer&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one); false when the port cannot be had.
    bool Start(uint16_t port);
    void Stop();
    uint16_t Port() const { return port_; }

    // The scripts, under the server's lock.
    template <class Change>
    void Script(Change change) {
        std::lock_guard<std::mutex> lock(lock_);
        change(server_);
    }

private:
    void AcceptLoop();
    void Serve(int socket);
    StandInAnswer AnswerRequest(const std::string& method, const std::string& target, const std::string& body);

    std::mutex lock_;
    StandInLanguageServer server_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

}  // namespace pltest
