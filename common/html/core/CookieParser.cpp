#include "common/html/core/CookieParser.h"

namespace pl {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

CookieMap ParseCookies(const std::u16string& cookies) {
    CookieMap result;
    size_t start = 0;
    while (start <= cookies.size()) {
        size_t end = cookies.find(u';', start);
        if (end == std::u16string::npos) end = cookies.size();
        size_t first = start;
        size_t last = end;
        while (first < last && IsBlank(cookies[first])) ++first;
        while (last > first && IsBlank(cookies[last - 1])) --last;
        if (first < last) {
            const std::u16string piece = cookies.substr(first, last - first);
            const size_t equals = piece.find(u'=');
            if (equals == std::u16string::npos) {
                result.emplace(piece, std::u16string());
            } else {
                result.emplace(piece.substr(0, equals), piece.substr(equals + 1));
            }
        }
        start = end + 1;
    }
    return result;
}

}  // namespace pl
