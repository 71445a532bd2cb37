#pragma once
// Splits a cookie string, as the browser would send it ("a=1; b=2"), into names and values.

#include <map>
#include <string>

namespace pl {

// Names are compared exactly (case-sensitive): "Id" and "id" are two cookies.
using CookieMap = std::map<std::u16string, std::u16string>;

// Pieces are separated by ";"; blanks and tabs around a piece are dropped and an empty piece is
// skipped. The name is the text before the first "=", the value everything after it; a piece without
// "=" is a name with an empty value. When a name repeats, its first value stays.
CookieMap ParseCookies(const std::u16string& cookies);

}  // namespace pl
