#pragma once
// No exception may leave our code into the system (COM methods, window procedures, callbacks): the
// caller is C code that cannot unwind our frames. These wrappers turn an escaping exception into a
// log record and a failure result.

#include <windows.h>

#include <exception>
#include <new>

namespace pl {

// Logs (Error, LOGIC) that an exception reached the boundary named by where.
void LogEscapedException(const wchar_t* where, const char* what);

// Runs body (which returns an HRESULT); an escaping exception gives E_OUTOFMEMORY for std::bad_alloc
// and E_UNEXPECTED for anything else.
template <class Body>
HRESULT GuardCom(const wchar_t* where, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        LogEscapedException(where, "out of memory");
        return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        LogEscapedException(where, error.what());
        return E_UNEXPECTED;
    } catch (...) {
        LogEscapedException(where, "unknown exception");
        return E_UNEXPECTED;
    }
}

// Runs body (which returns Result); an escaping exception gives failureResult.
template <class Result, class Body>
Result GuardCall(const wchar_t* where, Result failureResult, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& error) {
        LogEscapedException(where, error.what());
    } catch (...) {
        LogEscapedException(where, "unknown exception");
    }
    return failureResult;
}

}  // namespace pl
