#include "testing/languageserver/core/StandInLanguageServer.h"

#include "engine/core/SideRequests.h"
#include "engine/core/TextCodec.h"

namespace pltest {

namespace {

// Words the stand-in corrects, lower case, with the suggestion.
struct Correction {
    const char16_t* word;
    const char16_t* suggestion;
};
const Correction kSpelling[] = {
    {u"teh", u"the"}, {u"helo", u"hello"}, {u"recieve", u"receive"}, {u"speling", u"spelling"}, {u"wich", u"which"},
};

std::u16string Lower(const std::u16string& text) {
    std::u16string lower(text);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return lower;
}

bool StartsWithVowel(const std::u16string& word) {
    if (word.empty()) return false;
    const char16_t c = Lower(word.substr(0, 1))[0];
    return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u';
}

// The send text's server tokens: single spaces separate them.
std::vector<std::u16string> ServerTokens(const std::u16string& sendText) {
    std::vector<std::u16string> tokens;
    std::u16string current;
    for (char16_t c : sendText) {
        if (c == u' ') {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

std::u16string StripPunctuation(const std::u16string& token) {
    size_t end = token.size();
    while (end > 0 && (token[end - 1] == u'.' || token[end - 1] == u',' || token[end - 1] == u'!' ||
                       token[end - 1] == u'?' || token[end - 1] == u';' || token[end - 1] == u':')) {
        --end;
    }
    return token.substr(0, end);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool PercentDecode(const std::string& text, std::string& bytes) {
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

std::string Narrow(const char16_t* text) { return pl::Utf16ToUtf8(text); }

}  // namespace

bool DecodeQuery(const std::string& query, std::map<std::string, std::u16string>& values) {
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            std::string key, value;
            if (!PercentDecode(pair.substr(0, equals), key)) return false;
            if (equals != std::string::npos && !PercentDecode(pair.substr(equals + 1), value)) return false;
            values[key] = pl::Utf8ToUtf16(value);
        }
        start = end + 1;
    }
    return true;
}

LanguageReply LanguageReply::WithEntries(std::vector<pl::SentenceResultEntry> entries) {
    LanguageReply reply;
    reply.kind = Kind::Entries;
    reply.entries = std::move(entries);
    return reply;
}

LanguageReply LanguageReply::WithStatus(char16_t letter, const std::u16string& rest) {
    LanguageReply reply;
    reply.kind = Kind::Status;
    reply.letter = letter;
    reply.text = rest;
    return reply;
}

LanguageReply LanguageReply::WithProfiles(char16_t letter, const pl::ProfileVector& profiles) {
    LanguageReply reply;
    reply.kind = Kind::Profiles;
    reply.letter = letter;
    reply.profiles = profiles;
    return reply;
}

LanguageReply LanguageReply::WithRaw(const std::u16string& text) {
    LanguageReply reply;
    reply.kind = Kind::Raw;
    reply.text = text;
    return reply;
}

LanguageReply LanguageReply::WithHttpStatus(int status) {
    LanguageReply reply = WithRaw(std::u16string());
    reply.httpStatus = status;
    return reply;
}

LanguageReply LanguageReply::Dropped(StandInAnswer::Drop where) {
    LanguageReply reply;
    reply.drop = where;
    return reply;
}

StandInLanguageServer::StandInLanguageServer() = default;

void StandInLanguageServer::QueueReply(char16_t requestLetter, const LanguageReply& reply) {
    queued_[requestLetter].push_back(reply);
}

void StandInLanguageServer::SetStandingReply(char16_t requestLetter, const LanguageReply& reply) {
    standing_[requestLetter] = reply;
}

void StandInLanguageServer::ClearScripts() {
    queued_.clear();
    standing_.clear();
}

StandInAnswer StandInLanguageServer::Answer(const std::string& body) {
    const pl::ServerRequest request = pl::ReadServerRequest(body, pl::FixedAnsiCodePage());
    requests_.push_back(request);
    if (!request.wellFormed) {
        StandInAnswer answer;
        answer.body = pl::EncodeAnswer(pl::WriteStatusAnswer(u'f'), pl::FixedAnsiCodePage());
        return answer;
    }
    LanguageReply reply;
    auto queue = queued_.find(request.letter);
    if (queue != queued_.end() && !queue->second.empty()) {
        reply = queue->second.front();
        queue->second.pop_front();
    } else {
        auto standing = standing_.find(request.letter);
        if (standing != standing_.end()) reply = standing->second;
    }
    return Render(reply, request);
}

const char kInstallReportPath[] = "/freetrial/action.php";
const char kCheckGrammarPath[] = "/client/PHPClient/checkgrammar.php";
const char kSummaryPagePath[] = "/client/PHPClient/summary.html";
const char kNotifierHintAnswer[] = "state=1 msg=\"Did you mean 'there is'?\"";

StandInAnswer StandInLanguageServer::AnswerHttp(const std::string& method, const std::string& target,
                                               const std::string& body) {
    // A whole URL (as a proxy is asked) names the path after its host.
    std::string pathAndQuery = target;
    const size_t scheme = !target.empty() && target[0] != '/' ? target.find("://") : std::string::npos;
    if (scheme != std::string::npos) {
        const size_t path = target.find('/', scheme + 3);
        pathAndQuery = path == std::string::npos ? "/" : target.substr(path);
    }
    const size_t mark = pathAndQuery.find('?');
    SideRequest side;
    side.method = method;
    side.path = pathAndQuery.substr(0, mark);
    const bool checkGrammar = side.path == kCheckGrammarPath;
    const bool summary = side.path == kSummaryPagePath;
    if (side.path != Narrow(pl::kAddWordPath) && side.path != Narrow(pl::kCorrectionsReportPath) &&
        side.path != kInstallReportPath && !checkGrammar && !summary) {
        return Answer(body);
    }
    side.query = mark == std::string::npos ? std::string() : pathAndQuery.substr(mark + 1);
    side.body = body;
    StandInAnswer answer;
    if (!DecodeQuery(side.query, side.values)) answer.httpStatus = 400;
    if (summary && answer.httpStatus == 200) {
        // The e-mail check's summary page: how many of the fixed spelling and grammar answers the
        // mail's text has.
        const auto text = side.values.find("text");
        const size_t found = text == side.values.end() ? 0 : BuiltInEntries(text->second).size();
        answer.body = "<html><body><p>Penlark found " + std::to_string(found) + " possible mistake" +
                      (found == 1 ? "" : "s") + " in your mail.</p></body></html>";
        sideRequests_.push_back(std::move(side));
        return answer;
    }
    sideRequests_.push_back(std::move(side));
    // No "link=" in the notifier's and promotion's answer: no promotion window. A sentence with the
    // slip "their is" gets the notifier's hint; any other has nothing to show.
    const bool slip = checkGrammar && (body.find("their+is") != std::string::npos ||
                                       body.find("their%20is") != std::string::npos);
    answer.body = answer.httpStatus != 200 ? ""
                  : slip                   ? kNotifierHintAnswer
                  : checkGrammar           ? "state=0"
                                           : "OK";
    return answer;
}

StandInAnswer StandInLanguageServer::Render(const LanguageReply& reply, const pl::ServerRequest& request) const {
    std::u16string text;
    switch (reply.kind) {
    case LanguageReply::Kind::BuiltIn:
        text = BuiltInAnswer(request);
        break;
    case LanguageReply::Kind::Entries:
        text = pl::WriteQuerySentenceAnswer(reply.entries);
        break;
    case LanguageReply::Kind::Status:
        text = pl::WriteStatusAnswer(reply.letter, reply.text);
        break;
    case LanguageReply::Kind::Profiles:
        text = pl::WriteProfileListAnswer(reply.letter, reply.profiles);
        break;
    case LanguageReply::Kind::Raw:
        text = reply.text;
        break;
    }
    StandInAnswer answer;
    answer.httpStatus = reply.httpStatus;
    answer.delayMs = reply.delayMs;
    answer.drop = reply.drop;
    answer.body = pl::EncodeAnswer(text, pl::FixedAnsiCodePage());
    return answer;
}

std::u16string StandInLanguageServer::BuiltInAnswer(const pl::ServerRequest& request) const {
    switch (request.letter) {
    case u'v': {
        std::vector<pl::SentenceResultEntry> entries = BuiltInEntries(request.text);
        entries.push_back(pl::MakeTextIdEntry(u"standin-" + pl::Utf8ToUtf16(std::to_string(request.textLength))));
        return pl::WriteQuerySentenceAnswer(entries);
    }
    case u'l':
        return pl::WriteProfileListAnswer(u'l', BuiltInProfiles());
    default:
        // analyze: the text comes back as the stand-in's analysis.
        return request.text;
    }
}

std::vector<pl::SentenceResultEntry> StandInLanguageServer::BuiltInEntries(const std::u16string& sendText) {
    std::vector<pl::SentenceResultEntry> entries;
    const std::vector<std::u16string> tokens = ServerTokens(sendText);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        const std::u16string word = Lower(StripPunctuation(tokens[i]));
        for (const Correction& correction : kSpelling) {
            if (word == correction.word) entries.push_back(pl::MakeSuggestionEntry(pl::kEntrySpelling, index, correction.suggestion));
        }
        // "a" before a vowel: a grammar suggestion for the article.
        if (word == u"a" && i + 1 < tokens.size() && StartsWithVowel(tokens[i + 1])) {
            entries.push_back(pl::MakeSuggestionEntry(pl::kEntryGrammar, index, tokens[i][0] == u'A' ? u"An" : u"an"));
        }
        // A lone lower-case "i" is the pronoun.
        if (tokens[i] == u"i") entries.push_back(pl::MakeSuggestionEntry(pl::kEntryGrammar, index, u"I"));
    }
    return entries;
}

pl::ProfileVector StandInLanguageServer::BuiltInProfiles() {
    return {{998, u"Comprehensive"}, {5, u"Business"}, {9, u"Creative-writing"}};
}

}  // namespace pltest
