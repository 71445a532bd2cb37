#pragma once
// The companion's command line: its arguments split at white space, each token lower-cased; every token
// that contains "outlook64" asks for one preparation of the 64-bit Outlook security manager. Other
// tokens mean nothing. (The program's own name is not among the arguments.)

#include <string>

namespace pl {

int CountOutlook64Tokens(const std::wstring& arguments);

}  // namespace pl
