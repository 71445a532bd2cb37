#pragma once
// What every object of the Office doubles needs at its automation boundary: Office's error answer with
// a description (which a caller reads from EXCEPINFO) and BSTRs to and from UTF-16 text.

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace pl::officedouble {

// Word's "command failed", the answer of a member a test asked to fail.
constexpr HRESULT kCommandFailed = static_cast<HRESULT>(0x800A1066);

// Sets the thread's error information (source and description) and returns hr.
HRESULT OfficeError(HRESULT hr, const wchar_t* description);

inline std::u16string FromBstr(BSTR text) {
    return text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text)) : std::u16string();
}

inline HRESULT ToBstr(const std::u16string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

inline HRESULT ToBstr(const std::wstring& text, BSTR* out) {
    return ToBstr(std::u16string(text.begin(), text.end()), out);
}

}  // namespace pl::officedouble
