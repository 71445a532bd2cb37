#pragma once
// Element ids shared by the editor and its page ("wid" + word id, "pl" + phrase id) and the html
// encoding of texts handed to the page.

#include <cstdint>
#include <string>

#include "common/core/LogRecord.h"

namespace pl {

class PageModelReporter;

extern const char16_t kWordIdPrefix[];    // "wid"
extern const char16_t kPhraseIdPrefix[];  // "pl"
extern const char16_t kEnrichSuffix[];    // "enrich"

std::u16string MakeWordElementId(int64_t wordId);
std::u16string MakePhraseElementId(int64_t phraseId);

// The number that follows prefix in id, read as the C runtime's wide-to-integer conversion reads it
// (blanks, a sign, leading digits; 0 when there are none; saturated on overflow). 0 when id does not
// begin with prefix exactly; unless quiet, that is also logged as an error and shown in the script
// error box.
int32_t StringIdToNumberHelper(const std::u16string& prefix, const std::u16string& id, bool quiet,
                               PageModelReporter* reporter);

// Leading decimal value of text as the C runtime reads it; 0 when there is none.
int32_t WideToInt(const std::u16string& text, size_t from = 0);

// "&" -> "&amp;", then "<" -> "&lt;", then ">" -> "&gt;". Quotes are left as they are.
std::u16string HtmlEncode(const std::u16string& text);
// HtmlEncode plus '"' -> "&quot;", for values written inside a double-quoted attribute.
std::u16string HtmlEncodeAttribute(const std::u16string& text);

// Small helpers for building report texts (DecimalText comes from the log record module).
std::u16string AsciiToUtf16(const char* text);

}  // namespace pl
