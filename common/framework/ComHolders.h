#pragma once
// Owning holders for the automation types: each frees what it holds exactly once. Copies are explicit
// (Copy), moves hand the ownership over.

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

namespace pl {

// The text of a BSTR, embedded NULs included; a null BSTR is the empty text, as automation treats it.
inline std::wstring BstrText(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const wchar_t* text);  // null gives a null BSTR
    Bstr(const wchar_t* text, UINT length);
    explicit Bstr(const std::wstring& text);
    Bstr(Bstr&& other) noexcept : s_(other.Detach()) {}
    Bstr& operator=(Bstr&& other) noexcept;
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { Reset(); }

    static Bstr Adopt(BSTR s);  // takes over a BSTR the caller owns
    Bstr Copy() const;

    BSTR Get() const { return s_; }
    BSTR* Out();  // frees what is held, then gives the slot
    BSTR Detach();
    void Reset();

    // A null BSTR is the empty string, as automation treats it.
    UINT Length() const { return s_ ? SysStringLen(s_) : 0; }
    std::wstring ToString() const { return BstrText(s_); }
    // True when there is something to pass on (a failed allocation of a non-empty text is null).
    bool IsNull() const { return s_ == nullptr; }

private:
    BSTR s_ = nullptr;
};

class Variant {
public:
    Variant() { VariantInit(&v_); }
    explicit Variant(LONG value);
    explicit Variant(bool value);
    explicit Variant(const wchar_t* text);  // VT_BSTR (an empty one for null)
    explicit Variant(const std::wstring& text);
    explicit Variant(IDispatch* object);  // VT_DISPATCH, adds a reference
    Variant(Variant&& other) noexcept;
    Variant& operator=(Variant&& other) noexcept;
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { Clear(); }

    // A deep copy (VariantCopy): E_OUTOFMEMORY or another error leaves the target empty.
    HRESULT CopyTo(VARIANT* target) const;
    HRESULT CopyFrom(const VARIANT& source);
    // Takes over a VARIANT the caller owns; source is left VT_EMPTY.
    void Attach(VARIANT& source);
    // Hands the content to the caller's VARIANT (which must be empty or cleared); this one is VT_EMPTY.
    void Detach(VARIANT* target);
    void Clear();

    VARIANT* Out();  // clears, then gives the VARIANT for a callee to fill
    const VARIANT& Get() const { return v_; }
    VARIANT& Get() { return v_; }
    VARTYPE Type() const { return V_VT(&v_); }

private:
    VARIANT v_;
};

// A one-dimensional array, as automation methods pass lists.
class SafeArray {
public:
    SafeArray() = default;
    SafeArray(SafeArray&& other) noexcept : a_(other.Detach()) {}
    SafeArray& operator=(SafeArray&& other) noexcept;
    SafeArray(const SafeArray&) = delete;
    SafeArray& operator=(const SafeArray&) = delete;
    ~SafeArray() { Reset(); }

    // An array of count elements indexed from 0; IsNull() when it could not be created.
    static SafeArray CreateVector(VARTYPE type, ULONG count);
    // SAFEARRAY(VARIANT) with one VT_BSTR element per text, in order.
    static SafeArray FromStrings(const std::vector<std::wstring>& texts);
    static SafeArray Adopt(SAFEARRAY* a);
    HRESULT CopyTo(SAFEARRAY** target) const;  // deep copy; null when this is null

    SAFEARRAY* Get() const { return a_; }
    SAFEARRAY** Out();
    SAFEARRAY* Detach();
    void Reset();
    bool IsNull() const { return a_ == nullptr; }

    // Number of elements of the first dimension (0 for a null array).
    ULONG Count() const;
    // Element access on a SAFEARRAY(VARIANT), by position from the lower bound.
    HRESULT PutVariant(ULONG position, const VARIANT& value);
    HRESULT GetVariant(ULONG position, Variant& value) const;
    // The VT_BSTR elements of a SAFEARRAY(VARIANT) (other element types are converted to text when
    // they can be); fails on another array type.
    HRESULT ToStrings(std::vector<std::wstring>& texts) const;

private:
    HRESULT IndexOf(ULONG position, LONG& index) const;

    SAFEARRAY* a_ = nullptr;
};

}  // namespace pl
