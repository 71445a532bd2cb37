#pragma once
// Text operations on the pages the HTML windows show.

#include <string>

namespace pl {

// Puts a base element for folder (file://folder) directly after the first "<head>" (matched exactly),
// so the page's relative references resolve against that folder. A page without "<head>" gets it at
// its very start, which the browser accepts as well.
std::u16string InsertBaseHref(const std::u16string& html, const std::u16string& folder);

// "&" becomes "&amp;", then "<" "&lt;" and ">" "&gt;". An already encoded text is encoded again.
std::u16string HtmlEncode(const std::u16string& text);
// HtmlEncode plus '"' -> "&quot;", for values written inside a double-quoted attribute.
std::u16string HtmlEncodeAttribute(const std::u16string& text);

}  // namespace pl
