#pragma once
// No exception may leave our code into the system (COM methods, window procedures, callbacks): the
// caller is C code that cannot unwind our frames. These wrappers over the boundary guard
// (common/core/BoundaryGuard.h) turn an escaping exception into a log record and a failure result.

#include <windows.h>

#include <utility>

#include "common/core/BoundaryGuard.h"

namespace pl {

// Logs (Error, LOGIC) that an exception reached the boundary named by where.
void LogEscapedException(const wchar_t* where, const char* what);

// Runs body (which returns an HRESULT); an escaping exception gives E_OUTOFMEMORY for std::bad_alloc
// and E_UNEXPECTED for anything else.
template <class Body>
HRESULT GuardCom(const wchar_t* where, Body&& body) noexcept {
    bool outOfMemory = false;
    const HRESULT hr = GuardBoundary<HRESULT>(
        E_UNEXPECTED, std::forward<Body>(body), [&](const EscapedException& escaped) {
            outOfMemory = escaped.outOfMemory;
            LogEscapedException(where, outOfMemory ? "out of memory" : escaped.what);
        });
    return outOfMemory ? E_OUTOFMEMORY : hr;
}

// Runs body (which returns Result); an escaping exception gives failureResult.
template <class Result, class Body>
Result GuardCall(const wchar_t* where, Result failureResult, Body&& body) noexcept {
    return GuardBoundary(failureResult, std::forward<Body>(body),
                         [where](const EscapedException& escaped) { LogEscapedException(where, escaped.what); });
}

}  // namespace pl
