#pragma once
// The floating button's page for the button tests: a folder in the temporary folder holding
// "floatingButton\index.html", named after the test program's process. Returns the folder (with its
// backslash), whose "floatingButton\index.html" the button reads.

#include <string>

namespace pltest {

std::wstring WriteFloatButtonTestPage(const std::wstring& prefix);

}  // namespace pltest
