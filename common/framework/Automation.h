#pragma once
// A late-bound automation object: properties and methods called by name through IDispatch, as scripts
// call them. The system reaches Office's object models this way (across processes Office answers only
// IDispatch reliably, and a name survives the versions where an interface id would not). Every call
// keeps the failure it ended with, with the object's own exception description when it raised one, so
// that a caller can report what the object said.

#include <windows.h>
#include <oaidl.h>

#include <initializer_list>
#include <string>

#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"

namespace pl {

struct AutomationError {
    HRESULT hr = S_OK;
    std::wstring description;  // EXCEPINFO's description (or source) when the object raised an exception
    // The system's message text for hr, without its line end; empty when it has none.
    std::wstring MessageText() const;
};

class Automation {
public:
    Automation() = default;
    explicit Automation(IDispatch* object) : object_(object) {}
    explicit Automation(ComPtr<IDispatch> object) : object_(std::move(object)) {}
    // Any object that answers IDispatch; an empty holder otherwise.
    static Automation FromUnknown(IUnknown* object);

    explicit operator bool() const { return static_cast<bool>(object_); }
    IDispatch* Get() const { return object_.Get(); }
    void Reset() { object_.Reset(); }

    // A property (with its arguments, in the order a script writes them) or a method's result.
    HRESULT Get(const wchar_t* name, Variant& result, std::initializer_list<VARIANT> arguments = {}) const;
    // A property or method result that is an object; E_NOINTERFACE when it is none (an empty variant
    // or a null object included).
    HRESULT GetObject(const wchar_t* name, Automation& result, std::initializer_list<VARIANT> arguments = {}) const;
    HRESULT GetText(const wchar_t* name, std::wstring& text) const;
    HRESULT GetLong(const wchar_t* name, LONG& value) const;
    HRESULT Put(const wchar_t* name, const VARIANT& value) const;
    HRESULT PutText(const wchar_t* name, const std::wstring& text) const;
    HRESULT PutLong(const wchar_t* name, LONG value) const;
    // A method; result may be null.
    HRESULT Call(const wchar_t* name, std::initializer_list<VARIANT> arguments = {}, Variant* result = nullptr) const;

    // The last failure of a call through this holder (hr S_OK after a success).
    const AutomationError& LastError() const { return error_; }

private:
    HRESULT Invoke(const wchar_t* name, WORD flags, std::initializer_list<VARIANT> arguments, bool put,
                   VARIANT* result) const;

    ComPtr<IDispatch> object_;
    mutable AutomationError error_;
};

// Automation arguments built in place: a 32-bit number, a text (the caller keeps the BSTR alive), and
// the "missing" value of an optional argument left out.
VARIANT LongArgument(LONG value);
VARIANT MissingArgument();

}  // namespace pl
