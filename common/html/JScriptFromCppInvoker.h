#pragma once
// The one place where the system calls a global JScript function of a page by name.
//
// The page's script object is taken from the document at each call. A function the page does not
// define is skipped quietly (false, failure flag clear, nothing logged): pages may lack the optional
// ones. A call that throws is logged (Error, Script) with the function's name and its text arguments,
// shown in a message box when "DebugJScript" is set, and reported by false with the failure flag set;
// the page goes on. Texts travel as VT_BSTR, bools as VT_BOOL, integers as VT_I4.
//
// Runs on the user-interface thread of the window that shows the page.

#include <windows.h>
#include <mshtml.h>

#include <string>
#include <vector>

#include "common/framework/ComPtr.h"

namespace pl {

class JScriptFromCppInvoker {
public:
    JScriptFromCppInvoker() = default;
    virtual ~JScriptFromCppInvoker() = default;

    // Keeps the document's IHTMLDocument, or nothing when it has none (the calls then fail). True.
    bool SetDocument(IUnknown* document);

    // args in call order; they stay the caller's. failed (optional) tells an exception or a missing
    // script object from a missing function; result (optional) receives the function's value.
    // True when the function was found and returned without an exception.
    bool CallWithArgs(const wchar_t* name, const std::vector<VARIANT>& args, bool* failed = nullptr,
                      VARIANT* result = nullptr);

    bool Call(const wchar_t* name, bool* failed = nullptr, VARIANT* result = nullptr);
    bool CallWithString(const wchar_t* name, const std::wstring& text, bool* failed = nullptr, VARIANT* result = nullptr);
    bool CallWithStrings(const wchar_t* name, const std::vector<std::wstring>& texts, bool* failed = nullptr,
                         VARIANT* result = nullptr);
    bool CallWithBool(const wchar_t* name, bool value, bool* failed = nullptr, VARIANT* result = nullptr);
    bool CallWithVariant(const wchar_t* name, const VARIANT& value, bool* failed = nullptr, VARIANT* result = nullptr);
    // The integer first, then the bool.
    bool CallWithIntBool(const wchar_t* name, int number, bool value, bool* failed = nullptr, VARIANT* result = nullptr);

private:
    void ReportFailure(const wchar_t* name, const std::vector<VARIANT>& args);

    ComPtr<IHTMLDocument> document_;
};

// True when a page function's answer is the boolean false (the way a page vetoes a command).
bool IsScriptFalse(const VARIANT& answer);

}  // namespace pl
