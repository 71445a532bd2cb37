#pragma once
// The one boundary guard: no exception may leave our code into a caller that cannot unwind our frames
// (the system's window, hook and COM dispatch, or an application that hosts one of our hook libraries).
// Platform-free and header-only, so that the lowest libraries and the code inside other applications use
// it with nothing beneath it; the framework's GuardCom and GuardCall (common/framework/Guard.h) put a
// log record on top.

#include <exception>
#include <new>
#include <utility>

namespace pl {

// What reached a boundary.
struct EscapedException {
    const char* what;  // the std::exception's what(), or "unknown exception"
    bool outOfMemory;  // a std::bad_alloc
};

namespace guard_detail {

// A report must not throw in turn: it runs inside the handler, where nothing would catch it.
template <class Report>
void Tell(Report& report, const EscapedException& escaped) noexcept {
    try {
        report(escaped);
    } catch (...) {
    }
}

inline void Silent(const EscapedException&) {}

}  // namespace guard_detail

// Runs body and returns what it returns. An exception that escapes it is handed to report (a callable
// taking const EscapedException&; what it throws is dropped) and failureResult is returned instead.
template <class Result, class Body, class Report>
Result GuardBoundary(Result failureResult, Body&& body, Report&& report) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc& error) {
        guard_detail::Tell(report, EscapedException{error.what(), true});
    } catch (const std::exception& error) {
        guard_detail::Tell(report, EscapedException{error.what(), false});
    } catch (...) {
        guard_detail::Tell(report, EscapedException{"unknown exception", false});
    }
    return failureResult;
}

// The same without a report, for the boundaries that must not report (a log record from inside the log
// viewer would come back to it as a record) or have nothing to say.
template <class Result, class Body>
Result GuardBoundary(Result failureResult, Body&& body) noexcept {
    return GuardBoundary(failureResult, std::forward<Body>(body), &guard_detail::Silent);
}

}  // namespace pl
