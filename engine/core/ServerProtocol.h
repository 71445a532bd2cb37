#pragma once
// The line protocol of the language server: request bodies, the address and headers they go to, and
// the status letter that sums up an answer. Everything here is text in, text out; the HTTP transfer
// and the registry and settings reads around it belong to the Windows request client.

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/TextCodec.h"

namespace pl {

// Transfer results of the HTTP client that the protocol tells apart.
const int kTransferOk = 0;
const int kTransferAborted = 7;

enum class RequestLetter : char16_t {
    QuerySentence = u'v',
    QueryProfiles = u'l',
    Analyze = u'a',
};

// Status letters. The server sends d, e, f, l, t and v; the client makes f, n and c itself.
namespace status {
const char16_t kNoConnectionByServer = u'd';
const char16_t kSuccessE = u'e';
const char16_t kInvalid = u'f';
const char16_t kSuccessL = u'l';
const char16_t kSuccess = u't';
const char16_t kServerFailure = u'v';
const char16_t kNoConnection = u'n';
const char16_t kCancelled = u'c';
}  // namespace status

// The four head lines of every body: "3", "0", the user id and the request letter.
void AppendRequestHead(RequestLetter letter, const std::u16string& userId, std::u16string& body);

// 'v': head, profile number, length of the text in UTF-16 units, the text (one line).
std::u16string BuildQuerySentenceBody(const std::u16string& userId, int32_t profileNumber,
                                      const std::u16string& sendText);
// 'l': the head only.
std::u16string BuildQueryProfilesBody(const std::u16string& userId);
// 'a': head, profile number, length, the text (which may hold raw line breaks; the length frames it).
std::u16string BuildAnalyzeBody(const std::u16string& userId, int32_t profileNumber,
                                const std::u16string& analyzeText);

// The bytes handed to the HTTP client. QuerySentence in UTF-8 mode ("SendTextInUtf8" set): the UTF-8
// form followed by one NUL byte; every other body: the ANSI form without a NUL.
std::string EncodeRequestBody(RequestLetter letter, const std::u16string& body, bool sendTextInUtf8,
                              const AnsiCodePage& codePage);

// The request address: the server in lower case, with ":port" unless the port is 80.
std::u16string BuildServerUrl(const std::u16string& server, int32_t port);

// Headers of every request. installedVersion null: the version could not be read.
std::u16string BuildHttpHeaders(const std::u16string* installedVersion, int32_t distId);
std::map<std::u16string, std::u16string> BuildHttpHeaderMap(const std::u16string* installedVersion,
                                                            int32_t distId);

// The status letter of an answer from its first character. invalid is set when the character is none
// of d, e, f, l, t, v (or the text is empty); the letter is then 'f' and the caller logs
// `InvalidResponseMessage`.
struct StatusLetter {
    char16_t letter = status::kInvalid;
    bool invalid = false;
};
StatusLetter ParseStatusLetter(const std::u16string& text);
std::u16string InvalidResponseMessage(const std::u16string& answer);

bool IsSuccessLetter(char16_t letter);

// What `ShowStatusMessage` does with a letter: success; a failure the caller handles itself (d, n, v);
// or a failure that gets the error box.
enum class StatusReaction { Success, SilentFailure, ErrorBox };
StatusReaction ReactionToStatus(char16_t letter);

// The text of that error box. proxyServer empty reads as "No".
std::u16string BuildStatusErrorText(char16_t letter, const std::u16string& installedVersion,
                                    const std::u16string& userId, int32_t distId,
                                    const std::u16string& proxyServer);
const char16_t* const kStatusErrorTitle = u"Penlark Error";

}  // namespace pl
