// The stand-in language server as a program: answers the engine's line protocol on 127.0.0.1 with a
// small fixed set of spelling and grammar answers, until it is ended (SIGINT or SIGTERM).
//
//   pl_standin_language_server [port]     (default 8088; 0 picks a free port)
//
// It prints "listening on 127.0.0.1:<port>" once it accepts connections.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "testing/languageserver/native/LoopbackLanguageServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    const long port = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 8088;
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: %s [port]\n", argv[0]);
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    pltest::LoopbackLanguageServer server;
    if (!server.Start(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", server.Port());
    std::fflush(stdout);
    while (!g_stop) pause();
    server.Stop();
    return 0;
}
