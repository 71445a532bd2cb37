#pragma once
// A stand-in for the language server, platform-free: it reads the line-protocol requests the engine
// sends (QuerySentence 'v', QueryProfiles 'l', analyze 'a') and answers them, either from a small fixed
// set of spelling and grammar answers or from replies a test scripts for the next requests. What the
// HTTP side does with an answer (its status, a delay, a dropped connection) travels with it.
//
// It also stands in for the maker's web server for the engine's two requests beside the check, the
// add-word request and the accepted-corrections report: requests of their pages are recorded with
// their query strings, as sent and decoded, and answered "OK". The e-mail check's summary page is
// recorded the same way and answered with a small page that counts the fixed answers in its text.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/ProfileList.h"
#include "engine/core/SentenceAnswer.h"
#include "engine/core/answers/ServerAnswerWriter.h"

namespace pltest {

// What goes back over HTTP for one request.
struct StandInAnswer {
    enum class Drop {
        None,
        BeforeAnswer,  // the connection is closed without a status line
        InBody,        // the connection is closed after half the body
    };
    int httpStatus = 200;
    std::string body;  // the bytes, in the ANSI code page (Windows-1252 here)
    unsigned delayMs = 0;
    Drop drop = Drop::None;
};

// One scripted reply: what to answer and how.
struct LanguageReply {
    enum class Kind {
        BuiltIn,  // the fixed answers below
        Entries,  // a QuerySentence answer with these entries
        Status,   // a one-line answer: the letter (and rest)
        Profiles, // a profile list under the letter
        Raw,      // this text as it is, to break the framing on purpose
    };
    Kind kind = Kind::BuiltIn;
    std::vector<pl::SentenceResultEntry> entries;
    char16_t letter = u'l';
    std::u16string text;
    pl::ProfileVector profiles;
    int httpStatus = 200;
    unsigned delayMs = 0;
    StandInAnswer::Drop drop = StandInAnswer::Drop::None;

    static LanguageReply WithEntries(std::vector<pl::SentenceResultEntry> entries);
    static LanguageReply WithStatus(char16_t letter, const std::u16string& rest = std::u16string());
    static LanguageReply WithProfiles(char16_t letter, const pl::ProfileVector& profiles);
    static LanguageReply WithRaw(const std::u16string& text);
    // An HTTP failure: that status and an empty body.
    static LanguageReply WithHttpStatus(int status);
    static LanguageReply Dropped(StandInAnswer::Drop where);
    LanguageReply& After(unsigned milliseconds) {
        delayMs = milliseconds;
        return *this;
    }
};

// A request to one of the web server's pages: the add-word request, the accepted-corrections report,
// the install report or the notifier's and the promotion's request (the resident program's periodic
// requests, which this server answers with nothing to show, but for the notifier's hint to a sentence
// with "their is").
struct SideRequest {
    std::string method;
    std::string path;   // kAddWordPath, kCorrectionsReportPath, kInstallReportPath or kCheckGrammarPath
    std::string query;  // as sent, without the "?"
    std::string body;   // as sent (the notifier's and the promotion's "sentence=...")
    // Each key's value, percent-decoded from UTF-8 (a key given twice keeps its last value).
    std::map<std::string, std::u16string> values;
};

extern const char kInstallReportPath[];  // "/freetrial/action.php"
extern const char kCheckGrammarPath[];   // "/client/PHPClient/checkgrammar.php"
// The notifier's answer to a sentence with "their is": a hint without a link.
extern const char kNotifierHintAnswer[];

// The query's values, percent-decoded; false when an escape is broken (the values read so far stay).
bool DecodeQuery(const std::string& query, std::map<std::string, std::u16string>& values);

class StandInLanguageServer {
public:
    StandInLanguageServer();

    // The next request with that letter ('v', 'l' or 'a') gets this reply; replies queue per letter.
    void QueueReply(char16_t requestLetter, const LanguageReply& reply);
    // Every request of that letter gets this reply until it is cleared (after the queue is used up).
    void SetStandingReply(char16_t requestLetter, const LanguageReply& reply);
    void ClearScripts();

    // Answers one request body.
    StandInAnswer Answer(const std::string& body);
    // Answers one HTTP request: a request to a page of the web server is a side request, anything else
    // a line-protocol body. target: as the request line names it (a path and query, or a whole URL).
    StandInAnswer AnswerHttp(const std::string& method, const std::string& target, const std::string& body);
    const std::vector<pl::ServerRequest>& Requests() const { return requests_; }
    const std::vector<SideRequest>& SideRequests() const { return sideRequests_; }

    // The fixed answers.
    static std::vector<pl::SentenceResultEntry> BuiltInEntries(const std::u16string& sendText);
    static pl::ProfileVector BuiltInProfiles();

private:
    StandInAnswer Render(const LanguageReply& reply, const pl::ServerRequest& request) const;
    std::u16string BuiltInAnswer(const pl::ServerRequest& request) const;

    std::map<char16_t, std::deque<LanguageReply>> queued_;
    std::map<char16_t, LanguageReply> standing_;
    std::vector<pl::ServerRequest> requests_;
    std::vector<SideRequest> sideRequests_;
};

}  // namespace pltest
