#include "testing/languageserver/core/StandInLanguageServer.h"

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

}  // namespace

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
