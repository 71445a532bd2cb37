// The stand-in program's HTTP side: a POST of a request body gets the answer, with the scripted HTTP
// status, delay and dropped connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/ServerProtocol.h"
#include "testing/languageserver/native/LoopbackLanguageServer.h"

namespace {

using pltest::LanguageReply;
using pltest::StandInAnswer;

// One request over a fresh connection; the whole response as received (empty when nothing came).
std::string Request(uint16_t port, const std::string& requestLine, const std::string& body) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    timeval timeout = {10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(s);
        return std::string();
    }
    const std::string request = requestLine + "\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
    send(s, request.data(), request.size(), MSG_NOSIGNAL);
    std::string response;
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        response.append(buffer, static_cast<size_t>(n));
        const size_t head = response.find("\r\n\r\n");
        if (head != std::string::npos) {
            const size_t at = response.find("Content-Length: ");
            const size_t length = std::strtoul(response.c_str() + at + 16, nullptr, 10);
            if (response.size() >= head + 4 + length) break;
        }
    }
    close(s);
    return response;
}

std::string Post(uint16_t port, const std::string& body) { return Request(port, "POST / HTTP/1.1", body); }

std::string Sentence(const std::u16string& text) {
    return pl::EncodeRequestBody(pl::RequestLetter::QuerySentence, pl::BuildQuerySentenceBody(u"U", 998, text), false,
                                 pl::FixedAnsiCodePage());
}

TEST(LoopbackLanguageServer, AnswersOverHttpWithScriptedStatusDelayAndDrop) {
    pltest::LoopbackLanguageServer server;
    ASSERT_TRUE(server.Start(0));
    ASSERT_NE(0, server.Port());

    std::string response = Post(server.Port(), Sentence(u"helo"));
    EXPECT_EQ(0u, response.find("HTTP/1.1 200 OK\r\n"));
    EXPECT_NE(std::string::npos, response.find("\r\n\r\n2\n0\n"));  // two entries, the first for token 0

    server.Script([](pltest::StandInLanguageServer& s) {
        s.QueueReply(u'v', LanguageReply::WithHttpStatus(503));
        s.QueueReply(u'v', LanguageReply::WithStatus(u'e').After(300));
        s.QueueReply(u'v', LanguageReply::Dropped(StandInAnswer::Drop::BeforeAnswer));
    });
    EXPECT_EQ(0u, Post(server.Port(), Sentence(u"x")).find("HTTP/1.1 503 "));
    const auto start = std::chrono::steady_clock::now();
    response = Post(server.Port(), Sentence(u"x"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ("e\n", response.substr(response.find("\r\n\r\n") + 4));
    EXPECT_EQ("", Post(server.Port(), Sentence(u"x")));
    server.Stop();
}

// The run command points the engine's add-word request and report here too: they are answered and kept.
TEST(LoopbackLanguageServer, AnswersTheWebServersPagesAndKeepsTheirQueries) {
    pltest::LoopbackLanguageServer server;
    ASSERT_TRUE(server.Start(0));
    const std::string response =
        Request(server.Port(), "GET /client_v2/client/addtospellcheck.php?userid=U&word=helo&profile_str=General&profile_int=998 HTTP/1.1", "");
    EXPECT_EQ(0u, response.find("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ("OK", response.substr(response.find("\r\n\r\n") + 4));
    std::vector<pltest::SideRequest> side;
    server.Script([&](pltest::StandInLanguageServer& s) { side = s.SideRequests(); });
    ASSERT_EQ(1u, side.size());
    EXPECT_EQ("userid=U&word=helo&profile_str=General&profile_int=998", side[0].query);
    server.Stop();
}

}  // namespace
