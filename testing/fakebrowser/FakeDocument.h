#pragma once
// A page document for tests, without MSHTML: its script is real JScript (ScriptEngine), and it offers
// what the HTML windows use of a document: IHTMLDocument::get_Script, execCommand and hasFocus by
// name through its IDispatch, and IPersistStreamInit for in-memory html (whose <script> blocks run).
// Every call into its script and every command is written to the browser's record.

#include <windows.h>
#include <mshtml.h>
#include <ocidl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "testing/fakebrowser/ScriptEngine.h"

namespace pltest {

// One call from C++ into a page function: its name and its arguments in call order, texts in double
// quotes, bools as true or false, integers in decimal ("\"a\"", "true", "5"); the same arguments as
// JSON values, and the function's answer as a JSON value (empty when it gave none).
struct ScriptCall {
    std::wstring name;
    std::vector<std::wstring> arguments;
    std::vector<std::wstring> json;
    std::wstring answer;
};

// What the documents of one fake browser did, for the test to read.
struct BrowserRecord {
    std::vector<ScriptCall> scriptCalls;
    std::vector<std::wstring> execCommands;
    std::vector<std::wstring> loadedHtml;  // IPersistStreamInit::Load, in order
    bool htmlLoadPending = false;          // a Load whose DocumentComplete has not been sent yet
    // A function the page's script does not define is found all the same: the call is written down
    // and answers nothing. The record then holds every call the window makes, whatever script the test
    // gave the page (the functions it does define run as usual).
    bool answerEveryFunction = false;
    // Runs as each command executes (for a test that looks at the clipboard while the page pastes).
    std::function<void(const std::wstring& command)> onExecCommand;
};

// The text of one argument in a ScriptCall.
std::wstring DescribeArgument(const VARIANT& value);
// A value as JSON: a string (escaped, ASCII only), true or false, a number, or null for an empty value;
// any other value as a string naming its type.
std::wstring JsonOfValue(const VARIANT& value);
// A text as a JSON string.
std::wstring JsonString(const std::wstring& text);

class FakeDocument : public pl::ComObject<FakeDocument, IHTMLDocument, IPersistStreamInit> {
public:
    FakeDocument(std::wstring url, std::shared_ptr<BrowserRecord> record, IDispatch* external);

    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<FakeDocument, IHTMLDocument>(IID_IHTMLDocument),
        pl::InterfaceEntryOf<FakeDocument, IHTMLDocument>(IID_IDispatch),
        pl::InterfaceEntryOf<FakeDocument, IPersistStreamInit>(IID_IPersistStreamInit),
    };

    HRESULT FinalConstruct();

    const std::wstring& Url() const { return url_; }
    ScriptEngine& Engine() { return engine_; }
    // Runs page script in the document (function definitions, state).
    HRESULT RunScript(const std::wstring& code);

    // What the document answers to hasFocus (false at first) and to execCommand (true at first).
    void SetHasFocus(bool focus) { hasFocus_ = focus; }
    void SetExecCommandResult(bool result) { execResult_ = result; }
    // get_Script fails, as for a document whose script is not available.
    void SetScriptUnavailable(bool unavailable) { scriptUnavailable_ = unavailable; }

    // IDispatch: execCommand and hasFocus.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override;
    // IHTMLDocument
    STDMETHODIMP get_Script(IDispatch** script) override;
    // IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override;

private:
    HRESULT StartEngine();

    std::wstring url_;
    std::shared_ptr<BrowserRecord> record_;
    pl::ComPtr<IDispatch> external_;
    ScriptEngine engine_;
    bool hasFocus_ = false;
    bool execResult_ = true;
    bool scriptUnavailable_ = false;
};

}  // namespace pltest
