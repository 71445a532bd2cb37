#pragma once
// A JScript engine without a browser, for tests of code that calls into page scripts: the page's
// functions are plain JScript here, defined by the text the test runs. Objects given by name are
// globals of the script (as window.external is "external" in a page).
//
// Single-threaded: create, use and close it on one thread that has COM initialised.

#include <windows.h>
#include <activscp.h>

#include <string>
#include <vector>

#include "common/framework/ComPtr.h"

namespace pltest {

class ScriptEngine {
public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Creates the engine and connects it. Fails when JScript is not registered.
    HRESULT Start();
    // A global of the script under name (call before running code that uses it).
    HRESULT AddObject(const std::wstring& name, IDispatch* object);
    // Runs statements (function definitions, calls).
    HRESULT Run(const std::wstring& code);
    // The value of an expression.
    HRESULT Evaluate(const std::wstring& expression, VARIANT* result);
    // Evaluate, as text (empty on failure).
    std::wstring EvaluateText(const std::wstring& expression);
    // The script's global object, on which the page's functions are found by name.
    pl::ComPtr<IDispatch> Globals();
    void Close();

    // Descriptions of the errors the engine reported to its site (compile errors, uncaught throws).
    const std::vector<std::wstring>& Errors() const;

private:
    class Site;

    pl::ComPtr<IActiveScript> script_;
    pl::ComPtr<IActiveScriptParse> parse_;
    Site* site_ = nullptr;
};

}  // namespace pltest
