#include "common/html/core/CookieParser.h"

#include "common/services/core/TextUtil.h"

namespace pl {

CookieMap ParseCookies(const std::u16string& cookies) {
    CookieMap result;
    for (const std::u16string& raw : SplitText(cookies, std::u16string(u";"))) {
        const std::u16string piece = TrimBlanks(raw);
        if (piece.empty()) continue;
        const size_t equals = piece.find(u'=');
        if (equals == std::u16string::npos) {
            result.emplace(piece, std::u16string());
        } else {
            result.emplace(piece.substr(0, equals), piece.substr(equals + 1));
        }
    }
    return result;
}

}  // namespace pl
