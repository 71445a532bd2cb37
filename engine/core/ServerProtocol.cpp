#include "engine/core/ServerProtocol.h"

#include "common/core/LogRecord.h"
#include "engine/core/CharClass.h"

namespace pl {
namespace {

const char16_t kProtocolDigits[2] = {u'3', u'0'};
const char16_t* const kEdition = u"quill";
const char16_t* const kBrowserAgent = u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)";

void AppendLine(std::u16string& body, const std::u16string& line) {
    body += line;
    body += u'\n';
}

std::u16string BodyWithText(RequestLetter letter, const std::u16string& userId, int32_t profileNumber,
                            const std::u16string& text) {
    std::u16string body;
    AppendRequestHead(letter, userId, body);
    AppendLine(body, DecimalText(profileNumber));
    AppendLine(body, DecimalText(static_cast<int64_t>(text.size())));
    AppendLine(body, text);
    return body;
}

std::u16string UserAgent(const std::u16string* installedVersion, int32_t distId) {
    std::u16string agent = kBrowserAgent;
    agent += u" Version/";
    if (installedVersion) agent += *installedVersion;
    agent += u" DistID/";
    agent += DecimalText(distId);
    agent += u" Product/";
    agent += kEdition;
    return agent;
}

}  // namespace

void AppendRequestHead(RequestLetter letter, const std::u16string& userId, std::u16string& body) {
    AppendLine(body, std::u16string(1, kProtocolDigits[0]));
    AppendLine(body, std::u16string(1, kProtocolDigits[1]));
    AppendLine(body, userId);
    AppendLine(body, std::u16string(1, static_cast<char16_t>(letter)));
}

std::u16string BuildQuerySentenceBody(const std::u16string& userId, int32_t profileNumber,
                                      const std::u16string& sendText) {
    return BodyWithText(RequestLetter::QuerySentence, userId, profileNumber, sendText);
}

std::u16string BuildQueryProfilesBody(const std::u16string& userId) {
    std::u16string body;
    AppendRequestHead(RequestLetter::QueryProfiles, userId, body);
    return body;
}

std::u16string BuildAnalyzeBody(const std::u16string& userId, int32_t profileNumber,
                                const std::u16string& analyzeText) {
    return BodyWithText(RequestLetter::Analyze, userId, profileNumber, analyzeText);
}

std::string EncodeRequestBody(RequestLetter letter, const std::u16string& body, bool sendTextInUtf8,
                              const AnsiCodePage& codePage) {
    if (letter == RequestLetter::QuerySentence && sendTextInUtf8) {
        std::string bytes = Utf16ToUtf8(body);
        bytes += '\0';
        return bytes;
    }
    return codePage.FromUtf16(body);
}

std::u16string BuildServerUrl(const std::u16string& server, int32_t port) {
    std::u16string url = ToLowerText(server);
    if (port != 80) {
        url += u':';
        url += DecimalText(port);
    }
    return url;
}

std::u16string BuildHttpHeaders(const std::u16string* installedVersion, int32_t distId) {
    std::u16string headers;
    headers += u"Accept: text/*\r\n";
    headers += u"Proxy-Connection: Keep-Alive\r\n";
    headers += u"Connection: Keep-Alive\r\n";
    headers += u"User-Agent: ";
    headers += installedVersion ? UserAgent(installedVersion, distId) : std::u16string(kBrowserAgent);
    headers += u"\r\n";
    headers += u"transfer-coding: chunked\r\n";
    return headers;
}

std::map<std::u16string, std::u16string> BuildHttpHeaderMap(const std::u16string* installedVersion,
                                                            int32_t distId) {
    return {
        {u"User-Agent", UserAgent(installedVersion, distId)},
        {u"Accept", u"text/*"},
        {u"Proxy-Connection", u"Keep-Alive"},
        {u"Connection", u"Keep-Alive"},
        {u"transfer-coding", u"chunked"},
    };
}

StatusLetter ParseStatusLetter(const std::u16string& text) {
    StatusLetter result;
    const char16_t first = text.empty() ? u'\0' : text[0];
    switch (first) {
    case u'd': case u'e': case u'f': case u'l': case u't': case u'v':
        result.letter = first;
        break;
    default:
        result.letter = status::kInvalid;
        result.invalid = true;
        break;
    }
    return result;
}

std::u16string InvalidResponseMessage(const std::u16string& answer) {
    return u"Server response is invalid! ('" + answer + u"')";
}

bool IsSuccessLetter(char16_t letter) {
    return letter == status::kSuccessE || letter == status::kSuccessL || letter == status::kSuccess;
}

StatusReaction ReactionToStatus(char16_t letter) {
    if (IsSuccessLetter(letter)) return StatusReaction::Success;
    if (letter == status::kNoConnectionByServer || letter == status::kNoConnection ||
        letter == status::kServerFailure)
        return StatusReaction::SilentFailure;
    return StatusReaction::ErrorBox;
}

std::u16string BuildStatusErrorText(char16_t letter, const std::u16string& installedVersion,
                                    const std::u16string& userId, int32_t distId,
                                    const std::u16string& proxyServer) {
    std::u16string text = u"Penlark encountered an error\nError Code: ";
    text += DecimalText(letter);
    text += u"\nProgram Version: ";
    text += installedVersion;
    text += u"\nUser ID: ";
    text += userId;
    text += u"\nDist ID: ";
    text += DecimalText(distId);
    text += u"\nUsing Proxy: ";
    text += proxyServer.empty() ? std::u16string(u"No") : proxyServer;
    return text;
}

}  // namespace pl
