#pragma once
// The addresses of the engine's two requests beside the check: adding a word to the user's dictionary
// on the server, and the report of which suggestions the user accepted when the editor's result is
// saved. Both are requests without a body whose values travel in the query string.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CheckSession.h"

namespace pl {

// The page of the maker's web server that adds a word, and the one the report goes to by default.
extern const char16_t kAddWordPath[];        // "/client_v2/client/addtospellcheck.php"
extern const char16_t kCorrectionsReportPath[];  // "/client_v2/client/acceptedcorrections.php"

// A query value: the text's UTF-8 bytes, every byte but an ASCII letter, a digit, "-", ".", "_" or "~"
// written as "%" and two upper-case hexadecimal digits. A lone surrogate is sent as U+FFFD.
std::u16string PercentEncode(const std::u16string& text);

// The maker's web server, taken from the report address (the settings' "UserSelectionsReportUrl",
// which is that server followed by the report's page): the address without the report's page, or
// else its scheme and host. So one setting points both requests at the same server.
std::u16string WebServerOfReportUrl(const std::u16string& reportUrl);

// The add-word address: web server + kAddWordPath + "?userid=%s&word=%s&profile_str=%s&profile_int=%d".
std::u16string BuildAddWordUrl(const std::u16string& webServer, const std::u16string& userId,
                               const std::u16string& word, const std::u16string& profileName,
                               int32_t profileNumber);

// The words the user inserted before a phrase, as the editor page shows them (1-based index); an empty
// word when there is none.
class EnrichWordsSource {
public:
    virtual ~EnrichWordsSource() = default;
    virtual std::u16string EnrichWord(int32_t phraseId, int32_t index) = 0;
};

// The most inserted words asked for one phrase: a page that answers every index never holds the
// report up.
const int32_t kMaxReportedEnrichWords = 64;

// The report's "corrections" value over the checked items, in item order (without a source every
// inserted word reads as empty).
std::u16string BuildCorrectionsList(const std::vector<CheckedItem>& items, EnrichWordsSource* words);

// reportUrl + "?action=save&textid=%s&corrections=%s", both values percent-encoded.
std::u16string BuildCorrectionsReportUrl(const std::u16string& reportUrl, const std::u16string& textId,
                                         const std::u16string& corrections);

}  // namespace pl
