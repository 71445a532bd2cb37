#include "engine/core/ServerProtocol.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(ServerProtocol, QuerySentenceBodyInBothEncodings) {
    const std::u16string body = BuildQuerySentenceBody(u"U", 998, u"abc");
    EXPECT_EQ(body, u"3\n0\nU\nv\n998\n3\nabc\n");
    EXPECT_EQ(EncodeRequestBody(RequestLetter::QuerySentence, body, false, FixedAnsiCodePage()),
              "3\n0\nU\nv\n998\n3\nabc\n");
    EXPECT_EQ(EncodeRequestBody(RequestLetter::QuerySentence, body, true, FixedAnsiCodePage()),
              std::string("3\n0\nU\nv\n998\n3\nabc\n") + '\0');
}

TEST(ServerProtocol, LengthLineCountsUtf16UnitsWhateverTheEncoding) {
    const std::u16string body = BuildQuerySentenceBody(u"id", -1, u"\u00E9\U0001F600");
    EXPECT_EQ(body, u"3\n0\nid\nv\n-1\n3\n\u00E9\U0001F600\n");
    EXPECT_EQ(EncodeRequestBody(RequestLetter::QuerySentence, body, false, FixedAnsiCodePage()),
              "3\n0\nid\nv\n-1\n3\n\xE9?\n");
    EXPECT_EQ(EncodeRequestBody(RequestLetter::QuerySentence, body, true, FixedAnsiCodePage()),
              std::string("3\n0\nid\nv\n-1\n3\n\xC3\xA9\xF0\x9F\x98\x80\n") + '\0');
}

TEST(ServerProtocol, ProfilesAndAnalyzeBodiesAreAlwaysAnsi) {
    const std::u16string profiles = BuildQueryProfilesBody(u"U");
    EXPECT_EQ(profiles, u"3\n0\nU\nl\n");
    EXPECT_EQ(EncodeRequestBody(RequestLetter::QueryProfiles, profiles, true, FixedAnsiCodePage()), "3\n0\nU\nl\n");
    // The analyze text keeps its raw line breaks; its length line frames it.
    const std::u16string analyze = BuildAnalyzeBody(u"U", 5, u"a\r\nb \r");
    EXPECT_EQ(analyze, u"3\n0\nU\na\n5\n6\na\r\nb \r\n");
    EXPECT_EQ(EncodeRequestBody(RequestLetter::Analyze, analyze, true, FixedAnsiCodePage()),
              "3\n0\nU\na\n5\n6\na\r\nb \r\n");
}

TEST(ServerProtocol, ServerUrlIsLowerCaseWithPortUnless80) {
    EXPECT_EQ(BuildServerUrl(u"Check.Example.COM", 80), u"check.example.com");
    EXPECT_EQ(BuildServerUrl(u"Check.Example.COM", 8080), u"check.example.com:8080");
    EXPECT_EQ(BuildServerUrl(u"http://127.0.0.1", 0), u"http://127.0.0.1:0");
}

TEST(ServerProtocol, HeadersWithAndWithoutVersion) {
    const std::u16string version = u"2.1.7";
    EXPECT_EQ(BuildHttpHeaders(&version, 12),
              u"Accept: text/*\r\nProxy-Connection: Keep-Alive\r\nConnection: Keep-Alive\r\n"
              u"User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1) Version/2.1.7 DistID/12 "
              u"Product/quill\r\ntransfer-coding: chunked\r\n");
    EXPECT_EQ(BuildHttpHeaders(nullptr, 12),
              u"Accept: text/*\r\nProxy-Connection: Keep-Alive\r\nConnection: Keep-Alive\r\n"
              u"User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)\r\n"
              u"transfer-coding: chunked\r\n");
    const auto map = BuildHttpHeaderMap(nullptr, 0);
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(map.at(u"User-Agent"),
              u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1) Version/ DistID/0 Product/quill");
    EXPECT_EQ(map.at(u"transfer-coding"), u"chunked");
}

TEST(ServerProtocol, StatusLetterFromFirstCharacter) {
    for (char16_t c : std::u16string(u"defltv")) {
        const StatusLetter s = ParseStatusLetter(std::u16string(1, c) + u"rest");
        EXPECT_EQ(s.letter, c);
        EXPECT_FALSE(s.invalid);
    }
    for (const char16_t* text : {u"", u"z", u"T", u"n", u"c", u" t", u"\u00E9"}) {
        const StatusLetter s = ParseStatusLetter(text);
        EXPECT_EQ(s.letter, u'f');
        EXPECT_TRUE(s.invalid);
    }
    EXPECT_EQ(InvalidResponseMessage(u"zzz"), u"Server response is invalid! ('zzz')");
}

TEST(ServerProtocol, StatusReactions) {
    for (char16_t c : std::u16string(u"elt")) EXPECT_EQ(ReactionToStatus(c), StatusReaction::Success);
    for (char16_t c : std::u16string(u"dnv")) EXPECT_EQ(ReactionToStatus(c), StatusReaction::SilentFailure);
    for (char16_t c : std::u16string(u"fcx")) EXPECT_EQ(ReactionToStatus(c), StatusReaction::ErrorBox);
    EXPECT_EQ(BuildStatusErrorText(u'f', u"1.0", u"U7", 3, u""),
              u"Penlark encountered an error\nError Code: 102\nProgram Version: 1.0\nUser ID: U7\nDist ID: 3\n"
              u"Using Proxy: No");
    const std::u16string cancelled = BuildStatusErrorText(u'c', u"", u"", 0, u"proxy:8080");
    EXPECT_NE(cancelled.find(u"\nError Code: 99\n"), std::u16string::npos);
    EXPECT_EQ(cancelled.substr(cancelled.size() - 23), u"Using Proxy: proxy:8080");
}

}  // namespace
}  // namespace pl
