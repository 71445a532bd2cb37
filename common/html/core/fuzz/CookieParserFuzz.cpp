// Cookie strings come from web pages through the browser: any UTF-16 text must parse, and every piece
// of the result must keep the parser's promises.
#include "common/html/core/CookieParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string text(reinterpret_cast<const char16_t*>(data), size / 2);
    const pl::CookieMap cookies = pl::ParseCookies(text);
    size_t characters = 0;
    for (const auto& cookie : cookies) {
        const std::u16string& name = cookie.first;
        if (name.find(u';') != std::u16string::npos || name.find(u'=') != std::u16string::npos) abort();
        if (cookie.second.find(u';') != std::u16string::npos) abort();
        if (!name.empty() && (name.front() == u' ' || name.front() == u'\t')) abort();
        characters += name.size() + cookie.second.size();
    }
    if (characters > text.size()) abort();
    return 0;
}
