#include "common/framework/Automation.h"

#include <vector>

namespace pl {

std::wstring AutomationError::MessageText() const {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<LPWSTR>(&buffer), 0,
                                        nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text;
}

Automation Automation::FromUnknown(IUnknown* object) {
    Automation result;
    if (object) object->QueryInterface(IID_IDispatch, result.object_.OutVoid());
    return result;
}

HRESULT Automation::Invoke(const wchar_t* name, WORD flags, std::initializer_list<VARIANT> arguments, bool put,
                           VARIANT* result) const {
    error_ = AutomationError();
    if (!object_) {
        error_.hr = E_POINTER;
        return error_.hr;
    }
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        error_.hr = hr;
        return hr;
    }
    // Automation takes the arguments last first.
    std::vector<VARIANT> reversed(arguments.begin(), arguments.end());
    for (size_t i = 0, j = reversed.size(); i + 1 < j; ++i, --j) std::swap(reversed[i], reversed[j - 1]);
    DISPID namedPut = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), put ? &namedPut : nullptr,
                         static_cast<UINT>(reversed.size()), put ? 1u : 0u};
    EXCEPINFO exception = {};
    UINT badArgument = 0;
    hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception, &badArgument);
    if (hr == DISP_E_EXCEPTION && exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    if (FAILED(hr)) {
        error_.hr = hr == DISP_E_EXCEPTION && FAILED(exception.scode) ? exception.scode : hr;
        error_.description = BstrText(exception.bstrDescription);
        if (error_.description.empty()) error_.description = BstrText(exception.bstrSource);
    }
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return FAILED(hr) ? error_.hr : hr;
}

HRESULT Automation::Get(const wchar_t* name, Variant& result, std::initializer_list<VARIANT> arguments) const {
    return Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, arguments, false, result.Out());
}

HRESULT Automation::GetObject(const wchar_t* name, Automation& result,
                              std::initializer_list<VARIANT> arguments) const {
    result.Reset();
    Variant value;
    HRESULT hr = Get(name, value, arguments);
    if (FAILED(hr)) return hr;
    IUnknown* object = nullptr;
    if (value.Type() == VT_DISPATCH) object = V_DISPATCH(&value.Get());
    else if (value.Type() == VT_UNKNOWN) object = V_UNKNOWN(&value.Get());
    result = FromUnknown(object);
    if (!result) {
        error_.hr = E_NOINTERFACE;
        return E_NOINTERFACE;
    }
    return S_OK;
}

HRESULT Automation::GetText(const wchar_t* name, std::wstring& text) const {
    text.clear();
    Variant value;
    HRESULT hr = Get(name, value);
    if (FAILED(hr)) return hr;
    if (value.Type() == VT_EMPTY || value.Type() == VT_NULL) return S_OK;
    Variant converted;
    hr = VariantChangeType(converted.Out(), &value.Get(), 0, VT_BSTR);
    if (FAILED(hr)) {
        error_.hr = hr;
        return hr;
    }
    text = BstrText(V_BSTR(&converted.Get()));
    return S_OK;
}

HRESULT Automation::GetLong(const wchar_t* name, LONG& number) const {
    number = 0;
    Variant value;
    HRESULT hr = Get(name, value);
    if (FAILED(hr)) return hr;
    Variant converted;
    hr = VariantChangeType(converted.Out(), &value.Get(), 0, VT_I4);
    if (FAILED(hr)) {
        error_.hr = hr;
        return hr;
    }
    number = V_I4(&converted.Get());
    return S_OK;
}

HRESULT Automation::Put(const wchar_t* name, const VARIANT& value) const {
    return Invoke(name, DISPATCH_PROPERTYPUT, {value}, true, nullptr);
}

HRESULT Automation::PutText(const wchar_t* name, const std::wstring& text) const {
    Variant value(text);
    return Put(name, value.Get());
}

HRESULT Automation::PutLong(const wchar_t* name, LONG number) const {
    return Put(name, LongArgument(number));
}

HRESULT Automation::Call(const wchar_t* name, std::initializer_list<VARIANT> arguments, Variant* result) const {
    return Invoke(name, DISPATCH_METHOD, arguments, false, result ? result->Out() : nullptr);
}

VARIANT LongArgument(LONG value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    return v;
}

VARIANT MissingArgument() {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_ERROR;
    V_ERROR(&v) = DISP_E_PARAMNOTFOUND;
    return v;
}

}  // namespace pl
