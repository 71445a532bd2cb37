// Any request body: the stand-in answers it with something the engine's own parsers read back. The
// same bytes as an address's query: a side request is kept, whatever its escapes hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/ProfileList.h"
#include "engine/core/SentenceAnswer.h"
#include "engine/core/TextCodec.h"
#include "testing/languageserver/core/StandInLanguageServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pltest::StandInLanguageServer server;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const pltest::StandInAnswer answer = server.Answer(body);
    if (answer.httpStatus != 200 || server.Requests().size() != 1) std::abort();
    const std::u16string text = pl::DecodeAnsiAnswer(answer.body.data(), answer.body.size(), pl::FixedAnsiCodePage());
    const pl::ServerRequest& request = server.Requests()[0];
    if (request.wellFormed && request.letter == u'v' && !pl::ParseQuerySentenceReply(0, text, 998).success) std::abort();
    if (request.wellFormed && request.letter == u'l' && !pl::ParseQueryProfilesReply(0, text, true).success) std::abort();

    const pltest::StandInAnswer side = server.AnswerHttp("GET", "/client_v2/client/addtospellcheck.php?" + body, "");
    if (server.SideRequests().size() != 1 || server.Requests().size() != 1) std::abort();
    if (side.httpStatus != 200 && side.httpStatus != 400) std::abort();
    return 0;
}
