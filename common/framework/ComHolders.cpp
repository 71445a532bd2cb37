#include "common/framework/ComHolders.h"

#include "common/framework/ComPtr.h"

namespace pl {

// --- Bstr ---------------------------------------------------------------------------------------

Bstr::Bstr(const wchar_t* text) : s_(text ? SysAllocString(text) : nullptr) {}

Bstr::Bstr(const wchar_t* text, UINT length) : s_(SysAllocStringLen(text, length)) {}

Bstr::Bstr(const std::wstring& text) : s_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}

Bstr& Bstr::operator=(Bstr&& other) noexcept {
    if (this != &other) {
        Reset();
        s_ = other.Detach();
    }
    return *this;
}

Bstr Bstr::Adopt(BSTR s) {
    Bstr result;
    result.s_ = s;
    return result;
}

Bstr Bstr::Copy() const { return s_ ? Bstr(s_, SysStringLen(s_)) : Bstr(); }

BSTR* Bstr::Out() {
    Reset();
    return &s_;
}

BSTR Bstr::Detach() {
    BSTR s = s_;
    s_ = nullptr;
    return s;
}

void Bstr::Reset() {
    BSTR s = s_;
    s_ = nullptr;
    SysFreeString(s);  // accepts null
}

// --- Variant ------------------------------------------------------------------------------------

Variant::Variant(LONG value) {
    VariantInit(&v_);
    V_VT(&v_) = VT_I4;
    V_I4(&v_) = value;
}

Variant::Variant(bool value) {
    VariantInit(&v_);
    V_VT(&v_) = VT_BOOL;
    V_BOOL(&v_) = value ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(const wchar_t* text) {
    VariantInit(&v_);
    BSTR s = SysAllocString(text ? text : L"");
    if (s) {
        V_VT(&v_) = VT_BSTR;
        V_BSTR(&v_) = s;
    }
}

Variant::Variant(const std::wstring& text) {
    VariantInit(&v_);
    BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (s) {
        V_VT(&v_) = VT_BSTR;
        V_BSTR(&v_) = s;
    }
}

Variant::Variant(IDispatch* object) {
    VariantInit(&v_);
    V_VT(&v_) = VT_DISPATCH;
    V_DISPATCH(&v_) = object;
    if (object) object->AddRef();
}

Variant::Variant(Variant&& other) noexcept {
    v_ = other.v_;
    VariantInit(&other.v_);
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        Clear();
        v_ = other.v_;
        VariantInit(&other.v_);
    }
    return *this;
}

HRESULT Variant::CopyTo(VARIANT* target) const {
    if (!target) return E_POINTER;
    VariantInit(target);
    const HRESULT hr = VariantCopy(target, const_cast<VARIANT*>(&v_));
    if (FAILED(hr)) VariantInit(target);
    return hr;
}

HRESULT Variant::CopyFrom(const VARIANT& source) {
    Clear();
    const HRESULT hr = VariantCopy(&v_, const_cast<VARIANT*>(&source));
    if (FAILED(hr)) VariantInit(&v_);
    return hr;
}

void Variant::Attach(VARIANT& source) {
    Clear();
    v_ = source;
    VariantInit(&source);
}

void Variant::Detach(VARIANT* target) {
    if (!target) return;
    *target = v_;
    VariantInit(&v_);
}

void Variant::Clear() {
    VariantClear(&v_);
    VariantInit(&v_);
}

VARIANT* Variant::Out() {
    Clear();
    return &v_;
}

// --- SafeArray ----------------------------------------------------------------------------------

SafeArray& SafeArray::operator=(SafeArray&& other) noexcept {
    if (this != &other) {
        Reset();
        a_ = other.Detach();
    }
    return *this;
}

SafeArray SafeArray::CreateVector(VARTYPE type, ULONG count) {
    return Adopt(SafeArrayCreateVector(type, 0, count));
}

SafeArray SafeArray::FromStrings(const std::vector<std::wstring>& texts) {
    SafeArray result = CreateVector(VT_VARIANT, static_cast<ULONG>(texts.size()));
    for (size_t i = 0; i < texts.size() && !result.IsNull(); ++i) {
        Variant element(texts[i]);
        if (element.Type() != VT_BSTR || FAILED(result.PutVariant(static_cast<ULONG>(i), element.Get()))) {
            result.Reset();  // a partial list would be a wrong answer
        }
    }
    return result;
}

SafeArray SafeArray::Adopt(SAFEARRAY* a) {
    SafeArray result;
    result.a_ = a;
    return result;
}

HRESULT SafeArray::CopyTo(SAFEARRAY** target) const {
    if (!target) return E_POINTER;
    *target = nullptr;
    return a_ ? SafeArrayCopy(a_, target) : S_OK;
}

SAFEARRAY** SafeArray::Out() {
    Reset();
    return &a_;
}

SAFEARRAY* SafeArray::Detach() {
    SAFEARRAY* a = a_;
    a_ = nullptr;
    return a;
}

void SafeArray::Reset() {
    SAFEARRAY* a = a_;
    a_ = nullptr;
    if (a) SafeArrayDestroy(a);
}

ULONG SafeArray::Count() const {
    if (!a_ || SafeArrayGetDim(a_) < 1) return 0;
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(a_, 1, &lower)) || FAILED(SafeArrayGetUBound(a_, 1, &upper))) return 0;
    return upper < lower ? 0 : static_cast<ULONG>(upper - lower) + 1;
}

HRESULT SafeArray::IndexOf(ULONG position, LONG& index) const {
    if (!a_) return E_POINTER;
    if (position >= Count()) return DISP_E_BADINDEX;
    LONG lower = 0;
    const HRESULT hr = SafeArrayGetLBound(a_, 1, &lower);
    index = lower + static_cast<LONG>(position);
    return hr;
}

HRESULT SafeArray::PutVariant(ULONG position, const VARIANT& value) {
    LONG index = 0;
    HRESULT hr = IndexOf(position, index);
    if (FAILED(hr)) return hr;
    VARTYPE type = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(a_, &type)) || type != VT_VARIANT) return DISP_E_TYPEMISMATCH;
    return SafeArrayPutElement(a_, &index, const_cast<VARIANT*>(&value));  // copies the value
}

HRESULT SafeArray::GetVariant(ULONG position, Variant& value) const {
    LONG index = 0;
    HRESULT hr = IndexOf(position, index);
    if (FAILED(hr)) return hr;
    VARTYPE type = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(a_, &type)) || type != VT_VARIANT) return DISP_E_TYPEMISMATCH;
    return SafeArrayGetElement(a_, &index, value.Out());  // a copy the holder now owns
}

HRESULT SafeArray::ToStrings(std::vector<std::wstring>& texts) const {
    texts.clear();
    VARTYPE type = VT_EMPTY;
    if (a_ && (FAILED(SafeArrayGetVartype(a_, &type)) || type != VT_VARIANT)) return DISP_E_TYPEMISMATCH;
    const ULONG count = Count();
    for (ULONG i = 0; i < count; ++i) {
        Variant element;
        HRESULT hr = GetVariant(i, element);
        if (SUCCEEDED(hr) && element.Type() != VT_BSTR) {
            hr = VariantChangeType(&element.Get(), &element.Get(), 0, VT_BSTR);
        }
        if (FAILED(hr)) {
            texts.clear();
            return hr;
        }
        const BSTR s = V_BSTR(&element.Get());
        texts.emplace_back(s ? s : L"", s ? SysStringLen(s) : 0);
    }
    return S_OK;
}

// --- identity -----------------------------------------------------------------------------------

bool IsSameObject(IUnknown* a, IUnknown* b) {
    if (!a || !b) return a == b;
    ComPtr<IUnknown> identityA, identityB;
    if (FAILED(a->QueryInterface(IID_IUnknown, identityA.OutVoid()))) return false;
    if (FAILED(b->QueryInterface(IID_IUnknown, identityB.OutVoid()))) return false;
    return identityA.Get() == identityB.Get();
}

}  // namespace pl
