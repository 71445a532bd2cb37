// The stand-in language server's answers, read back the way the engine reads them.
#include <gtest/gtest.h>

#include "engine/core/ProfileList.h"
#include "engine/core/SentenceAnswer.h"
#include "engine/core/ServerProtocol.h"
#include "engine/core/TextCodec.h"
#include "testing/languageserver/core/StandInLanguageServer.h"

namespace {

using pltest::LanguageReply;
using pltest::StandInAnswer;
using pltest::StandInLanguageServer;

std::string Body(pl::RequestLetter letter, const std::u16string& body) {
    return pl::EncodeRequestBody(letter, body, false, pl::FixedAnsiCodePage());
}
std::string Sentence(const std::u16string& text) {
    return Body(pl::RequestLetter::QuerySentence, pl::BuildQuerySentenceBody(u"U", 998, text));
}
std::u16string Text(const StandInAnswer& answer) { return pl::DecodeAnsiAnswer(answer.body.data(), answer.body.size(), pl::FixedAnsiCodePage()); }

TEST(StandInLanguageServer, BuiltInSentenceAnswerHasSpellingGrammarAndATextId) {
    StandInLanguageServer server;
    const StandInAnswer answer = server.Answer(Sentence(u"Teh cat ate a apple"));
    EXPECT_EQ(200, answer.httpStatus);
    const pl::SentenceReply reply = pl::ParseQuerySentenceReply(0, Text(answer), 998);
    ASSERT_TRUE(reply.success);
    ASSERT_EQ(3u, reply.parsed.entries.size());
    EXPECT_EQ(pl::kEntrySpelling, reply.parsed.entries[0].entryType);
    EXPECT_EQ(0, reply.parsed.entries[0].tokenIndex);
    EXPECT_EQ(u"the", reply.parsed.entries[0].text);
    EXPECT_EQ(pl::kEntryGrammar, reply.parsed.entries[1].entryType);
    EXPECT_EQ(3, reply.parsed.entries[1].tokenIndex);
    EXPECT_EQ(u"an", reply.parsed.entries[1].text);
    EXPECT_EQ(pl::kEntryTextId, reply.parsed.entries[2].entryType);
    ASSERT_EQ(1u, server.Requests().size());
    EXPECT_EQ(u"U", server.Requests()[0].userId);
    EXPECT_EQ(998, server.Requests()[0].profileNumber);
}

TEST(StandInLanguageServer, BuiltInProfilesAndAnalyzeEcho) {
    StandInLanguageServer server;
    const pl::ProfilesReply profiles =
        pl::ParseQueryProfilesReply(0, Text(server.Answer(Body(pl::RequestLetter::QueryProfiles, pl::BuildQueryProfilesBody(u"U")))), true);
    ASSERT_TRUE(profiles.success);
    EXPECT_EQ(pl::ProfileVector({{998, u"General"}, {5, u"Business"}, {9, u"Creative writing"}}), profiles.list.profiles);
    const StandInAnswer analysed =
        server.Answer(Body(pl::RequestLetter::Analyze, pl::BuildAnalyzeBody(u"U", 998, u"two\r\nlines \r")));
    EXPECT_EQ(u"two\r\nlines \r", Text(analysed));
}

TEST(StandInLanguageServer, ScriptedRepliesComeInOrderPerLetterThenTheStandingOne) {
    StandInLanguageServer server;
    server.QueueReply(u'v', LanguageReply::WithStatus(u'd'));
    server.QueueReply(u'v', LanguageReply::WithHttpStatus(500));
    server.QueueReply(u'v', LanguageReply::Dropped(StandInAnswer::Drop::BeforeAnswer));
    server.QueueReply(u'v', LanguageReply::WithRaw(u"").After(4000));
    server.SetStandingReply(u'v', LanguageReply::WithEntries({pl::MakeSuggestionEntry(pl::kEntryThesaurus, 0, u"big")}));
    server.QueueReply(u'l', LanguageReply::WithRaw(u"l\n3\n5\nGeneral\n"));

    EXPECT_EQ(u"d\n", Text(server.Answer(Sentence(u"x"))));
    EXPECT_EQ(500, server.Answer(Sentence(u"x")).httpStatus);
    EXPECT_EQ(StandInAnswer::Drop::BeforeAnswer, server.Answer(Sentence(u"x")).drop);
    const StandInAnswer slow = server.Answer(Sentence(u"x"));
    EXPECT_EQ(4000u, slow.delayMs);
    EXPECT_TRUE(slow.body.empty());
    for (int i = 0; i < 2; ++i) {
        const pl::SentenceReply reply = pl::ParseQuerySentenceReply(0, Text(server.Answer(Sentence(u"large"))), 998);
        ASSERT_EQ(1u, reply.parsed.entries.size());
        EXPECT_EQ(pl::kEntryThesaurus, reply.parsed.entries[0].entryType);
    }
    const pl::ProfilesReply cut =
        pl::ParseQueryProfilesReply(0, Text(server.Answer(Body(pl::RequestLetter::QueryProfiles, pl::BuildQueryProfilesBody(u"U")))), true);
    EXPECT_FALSE(cut.success);
    EXPECT_FALSE(cut.list.Usable());
}

TEST(StandInLanguageServer, EveryServerLetterAndEveryEntryTypeCanBeScripted) {
    StandInLanguageServer server;
    for (char16_t letter : pl::kServerStatusLetters) {
        server.QueueReply(u'v', LanguageReply::WithStatus(letter));
        EXPECT_EQ(letter, pl::ParseQuerySentenceReply(0, Text(server.Answer(Sentence(u"x"))), 998).letter);
    }
    std::vector<pl::SentenceResultEntry> all;
    for (uint8_t type : {pl::kEntryEnrichment, pl::kEntryThesaurus, pl::kEntryFifth, pl::kEntrySpelling, pl::kEntryGrammar}) {
        all.push_back(pl::MakeSuggestionEntry(type, 0, u"s"));
    }
    all.push_back(pl::MakeTextIdEntry(u"id-1"));
    all.push_back(pl::MakeFeedbackEntry(300, 200, 0, u"<b>hi</b>"));
    server.QueueReply(u'v', LanguageReply::WithEntries(all));
    const pl::SentenceReply reply = pl::ParseQuerySentenceReply(0, Text(server.Answer(Sentence(u"x"))), 998);
    ASSERT_TRUE(reply.success);
    EXPECT_EQ(all.size(), reply.parsed.entries.size());
}

TEST(StandInLanguageServer, AMalformedRequestGetsTheInvalidLetter) {
    StandInLanguageServer server;
    EXPECT_EQ(u"f\n", Text(server.Answer("not a request")));
}

TEST(StandInLanguageServer, ThePagesOfTheWebServerAreSideRequestsWithTheirDecodedValues) {
    StandInLanguageServer server;
    const StandInAnswer added = server.AnswerHttp(
        "GET", "/client_v2/client/addtospellcheck.php?userid=U%207&word=caf%C3%A9%20%26%20co&profile_str=General&profile_int=998",
        "");
    EXPECT_EQ(200, added.httpStatus);
    EXPECT_EQ("OK", added.body);
    // The kit transport sends it as a POST of an empty body, to a whole address when through a proxy.
    server.AnswerHttp("POST", "http://127.0.0.1:9/client_v2/client/acceptedcorrections.php?action=save&textid=t&corrections=s0%3A1", "");
    const StandInAnswer broken = server.AnswerHttp("GET", "/client_v2/client/addtospellcheck.php?word=%4", "");
    EXPECT_EQ(400, broken.httpStatus);
    EXPECT_TRUE(server.Requests().empty());  // none reached the line protocol

    ASSERT_EQ(3u, server.SideRequests().size());
    const pltest::SideRequest& word = server.SideRequests()[0];
    EXPECT_EQ("/client_v2/client/addtospellcheck.php", word.path);
    EXPECT_EQ("userid=U%207&word=caf%C3%A9%20%26%20co&profile_str=General&profile_int=998", word.query);
    EXPECT_EQ(u"U 7", word.values.at("userid"));
    EXPECT_EQ(u"caf\u00e9 & co", word.values.at("word"));
    EXPECT_EQ(u"998", word.values.at("profile_int"));
    const pltest::SideRequest& report = server.SideRequests()[1];
    EXPECT_EQ("POST", report.method);
    EXPECT_EQ("/client_v2/client/acceptedcorrections.php", report.path);
    EXPECT_EQ(u"s0:1", report.values.at("corrections"));

    // Any other address is the line protocol's.
    server.AnswerHttp("POST", "/", Sentence(u"helo"));
    EXPECT_EQ(1u, server.Requests().size());
    EXPECT_EQ(3u, server.SideRequests().size());
}

TEST(StandInLanguageServer, TheResidentProgramsPeriodicRequestsAreAnsweredWithNothingToShow) {
    StandInLanguageServer server;
    const StandInAnswer report = server.AnswerHttp(
        "POST", "/freetrial/action.php?id=6&serial=U-1&dist=0&version=1.00.6033.0&StubUniqueId=", "");
    EXPECT_EQ(200, report.httpStatus);
    const StandInAnswer promotion = server.AnswerHttp(
        "POST", "/client/PHPClient/checkgrammar.php?id=U-1&dist=0&version=1.00.6033.0", "sentence=promotion");
    EXPECT_EQ(200, promotion.httpStatus);
    EXPECT_EQ(std::string::npos, promotion.body.find("link="));
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_EQ(2u, server.SideRequests().size());
    EXPECT_EQ(u"U-1", server.SideRequests()[0].values.at("serial"));
    EXPECT_EQ(u"", server.SideRequests()[0].values.at("StubUniqueId"));
    EXPECT_EQ("/client/PHPClient/checkgrammar.php", server.SideRequests()[1].path);
    EXPECT_EQ("sentence=promotion", server.SideRequests()[1].body);

    // The notifier's sentence with the slip gets a hint; without it, nothing.
    const char path[] = "/client/PHPClient/checkgrammar.php?id=U-1&dist=0";
    EXPECT_EQ("state=0", server.AnswerHttp("POST", path, "sentence=there+is+one").body);
    EXPECT_EQ(pltest::kNotifierHintAnswer, server.AnswerHttp("POST", path, "sentence=I+think+their+is+one").body);
    EXPECT_EQ(pltest::kNotifierHintAnswer, server.AnswerHttp("POST", path, "sentence=their%20is").body);
}

}  // namespace

namespace pltest {
namespace {

TEST(StandInLanguageServer, TheSummaryPageCountsTheFixedAnswersInTheMailText) {
    StandInLanguageServer server;
    const StandInAnswer two = server.AnswerHttp(
        "GET", "/client/PHPClient/summary.html?serial=U-7&text=helo a apple%2c i think", "");
    EXPECT_EQ(200, two.httpStatus);
    EXPECT_NE(std::string::npos, two.body.find("found 3 possible mistakes")) << two.body;
    const StandInAnswer none = server.AnswerHttp("GET", "/client/PHPClient/summary.html?serial=U-7&text=Fine%2e", "");
    EXPECT_NE(std::string::npos, none.body.find("found 0 possible mistakes")) << none.body;
    const StandInAnswer broken = server.AnswerHttp("GET", "/client/PHPClient/summary.html?serial=U-7&text=%4", "");
    EXPECT_EQ(400, broken.httpStatus);
    EXPECT_TRUE(broken.body.empty());
    ASSERT_EQ(3u, server.SideRequests().size());
    EXPECT_EQ(u"helo a apple, i think", server.SideRequests()[0].values.at("text"));
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace pltest
