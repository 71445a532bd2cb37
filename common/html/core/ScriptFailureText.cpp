#include "common/html/core/ScriptFailureText.h"

namespace pl {

std::u16string ScriptFailureText(const std::u16string& functionName, const std::vector<std::u16string>& textArguments) {
    std::u16string text = u"Exception occured during call to jscript function '" + functionName + u"'";
    std::u16string params;
    for (auto argument = textArguments.rbegin(); argument != textArguments.rend(); ++argument) {
        if (argument != textArguments.rbegin()) params += u", ";
        params += *argument;
    }
    if (!params.empty()) text += u" with string params = " + params;
    return text;
}

}  // namespace pl
