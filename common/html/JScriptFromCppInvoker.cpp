#include "common/html/JScriptFromCppInvoker.h"

#include "common/framework/ComHolders.h"
#include "common/html/core/ScriptFailureText.h"
#include "common/services/Log.h"
#include "common/services/WindowUtils.h"
#include "common/win/WideText.h"

namespace pl {
namespace {

const LCID kNameLocale = 0x0800;  // LOCALE_SYSTEM_DEFAULT

void FreeExceptionInfo(EXCEPINFO& info) {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    info = EXCEPINFO();
}

std::vector<VARIANT> Views(const std::vector<Variant>& values) {
    std::vector<VARIANT> views;
    views.reserve(values.size());
    for (const Variant& value : values) views.push_back(value.Get());
    return views;
}

}  // namespace

bool IsScriptFalse(const VARIANT& answer) { return V_VT(&answer) == VT_BOOL && V_BOOL(&answer) == VARIANT_FALSE; }

bool JScriptFromCppInvoker::SetDocument(IUnknown* document) {
    document_.Reset();
    if (document) document->QueryInterface(IID_IHTMLDocument, document_.OutVoid());
    return true;
}

bool JScriptFromCppInvoker::CallWithArgs(const wchar_t* name, const std::vector<VARIANT>& args, bool* failed,
                                         VARIANT* result) {
    if (failed) *failed = false;
    ComPtr<IDispatch> script;
    if (!document_ || FAILED(document_->get_Script(script.Out())) || !script) {
        if (failed) *failed = true;
        return false;
    }

    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, kNameLocale, &id))) return false;

    // IDispatch takes the arguments last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {};
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    EXCEPINFO exception = {};
    UINT argumentError = static_cast<UINT>(-1);
    Variant answer;
    const HRESULT hr = script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, answer.Out(), &exception, &argumentError);
    FreeExceptionInfo(exception);
    if (SUCCEEDED(hr)) {
        if (result) {
            VariantClear(result);
            answer.Detach(result);
        }
        return true;
    }
    if (failed) *failed = true;
    ReportFailure(name, args);
    return false;
}

void JScriptFromCppInvoker::ReportFailure(const wchar_t* name, const std::vector<VARIANT>& args) {
    std::vector<std::u16string> texts;
    for (const VARIANT& arg : args) {
        if (V_VT(&arg) != VT_BSTR) continue;
        texts.push_back(ToU16(BstrText(V_BSTR(&arg))));
    }
    const std::u16string text = ScriptFailureText(ToU16(name), texts);
    const std::wstring wide(text.begin(), text.end());
    ShowJScriptErrorBox(wide.c_str(), L"Jscript Exception");
    LogMessage(LogError, LogScript, L"%s", wide.c_str());
}

bool JScriptFromCppInvoker::Call(const wchar_t* name, bool* failed, VARIANT* result) {
    return CallWithArgs(name, std::vector<VARIANT>(), failed, result);
}

bool JScriptFromCppInvoker::CallWithString(const wchar_t* name, const std::wstring& text, bool* failed, VARIANT* result) {
    return CallWithStrings(name, std::vector<std::wstring>{text}, failed, result);
}

bool JScriptFromCppInvoker::CallWithStrings(const wchar_t* name, const std::vector<std::wstring>& texts, bool* failed,
                                            VARIANT* result) {
    std::vector<Variant> values;
    values.reserve(texts.size());
    for (const std::wstring& text : texts) values.emplace_back(text);
    return CallWithArgs(name, Views(values), failed, result);
}

bool JScriptFromCppInvoker::CallWithBool(const wchar_t* name, bool value, bool* failed, VARIANT* result) {
    Variant argument(value);
    return CallWithArgs(name, std::vector<VARIANT>{argument.Get()}, failed, result);
}

bool JScriptFromCppInvoker::CallWithVariant(const wchar_t* name, const VARIANT& value, bool* failed, VARIANT* result) {
    return CallWithArgs(name, std::vector<VARIANT>{value}, failed, result);
}

bool JScriptFromCppInvoker::CallWithIntBool(const wchar_t* name, int number, bool value, bool* failed, VARIANT* result) {
    std::vector<Variant> values;
    values.emplace_back(static_cast<LONG>(number));
    values.emplace_back(value);
    return CallWithArgs(name, Views(values), failed, result);
}

}  // namespace pl
