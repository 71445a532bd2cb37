#pragma once
// The text that records a failed call into a page's script.

#include <string>
#include <vector>

namespace pl {

// "Exception occured during call to jscript function '<name>'", followed, when the call had text
// arguments, by " with string params = " and those texts from the last to the first, joined by ", ".
// textArguments are the call's text arguments in call order (arguments of other kinds are left out).
std::u16string ScriptFailureText(const std::u16string& functionName, const std::vector<std::u16string>& textArguments);

}  // namespace pl
