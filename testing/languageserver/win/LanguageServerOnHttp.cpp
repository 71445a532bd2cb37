#include "testing/languageserver/win/LanguageServerOnHttp.h"

using pl::ScopedLock;

namespace pltest {

LanguageServerOnHttp::LanguageServerOnHttp() : recorded_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    http_.SetHandler([this](const HttpRecordedRequest& request) { return Answer(request); });
}

LanguageServerOnHttp::~LanguageServerOnHttp() {
    Stop();
    if (recorded_) CloseHandle(recorded_);
}

bool LanguageServerOnHttp::Start(unsigned short port) { return http_.Start(port); }

void LanguageServerOnHttp::Stop() { http_.Stop(); }

void LanguageServerOnHttp::QueueReply(char16_t requestLetter, const LanguageReply& reply) {
    ScopedLock lock(lock_);
    server_.QueueReply(requestLetter, reply);
}

void LanguageServerOnHttp::SetStandingReply(char16_t requestLetter, const LanguageReply& reply) {
    ScopedLock lock(lock_);
    server_.SetStandingReply(requestLetter, reply);
}

void LanguageServerOnHttp::ClearScripts() {
    ScopedLock lock(lock_);
    server_.ClearScripts();
}

std::vector<pl::ServerRequest> LanguageServerOnHttp::Requests() const {
    ScopedLock lock(lock_);
    return server_.Requests();
}

std::vector<SideRequest> LanguageServerOnHttp::SideRequests() const {
    ScopedLock lock(lock_);
    return server_.SideRequests();
}

bool LanguageServerOnHttp::WaitForRequests(size_t count, DWORD timeoutMs) const {
    return WaitFor([&] { return server_.Requests().size() >= count; }, timeoutMs);
}

bool LanguageServerOnHttp::WaitForSideRequests(size_t count, DWORD timeoutMs) const {
    return WaitFor([&] { return server_.SideRequests().size() >= count; }, timeoutMs);
}

bool LanguageServerOnHttp::WaitFor(const std::function<bool()>& done, DWORD timeoutMs) const {
    const DWORD start = GetTickCount();
    for (;;) {
        ResetEvent(recorded_);
        {
            ScopedLock lock(lock_);
            if (done()) return true;
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        WaitForSingleObject(recorded_, timeoutMs - elapsed);
    }
}

HttpScriptedAnswer LanguageServerOnHttp::Answer(const HttpRecordedRequest& request) {
    StandInAnswer answer;
    {
        ScopedLock lock(lock_);
        answer = server_.AnswerHttp(request.method, request.target, request.body);
    }
    SetEvent(recorded_);
    HttpScriptedAnswer http = HttpScriptedAnswer::Text(answer.httpStatus, answer.body);
    http.delayMs = answer.delayMs;
    switch (answer.drop) {
    case StandInAnswer::Drop::None:
        break;
    case StandInAnswer::Drop::BeforeAnswer:
        http.drop = HttpScriptedAnswer::Drop::BeforeAnswer;
        break;
    case StandInAnswer::Drop::InBody:
        http.drop = HttpScriptedAnswer::Drop::InBody;
        http.dropAfterBodyBytes = answer.body.size() / 2;
        break;
    }
    return http;
}

}  // namespace pltest
