#pragma once
// The doubles' test control channel: a named pipe whose messages are requests of UTF-16 fields
// separated by U+001F (verb first), each answered by one message whose first field is "ok" or "error".
// A thread of its own serves the pipe and hands every request to the user-interface thread, where the
// document and the Outlook objects live; a request that must not block its caller (pressing Send runs
// the events, and a sink may open a modal dialog) is answered at once and its work runs later there.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/framework/Window.h"

namespace pl::officedouble {

inline constexpr wchar_t kFieldSeparator = L'\x1f';

std::vector<std::wstring> SplitFields(const std::wstring& message);
std::wstring JoinFields(const std::vector<std::wstring>& fields);

class ControlChannel : public WindowBase {
public:
    typedef std::function<std::vector<std::wstring>(const std::vector<std::wstring>& request)> Handler;

    // Creates the hidden window (on the calling thread, which serves the requests) and the first pipe
    // instance, so that a client that finds the pipe finds a running double; then starts the thread.
    bool Start(const std::wstring& pipeName, Handler handler);
    // Runs work on the user-interface thread after the current request was answered.
    void Later(std::function<void()> work);

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static DWORD WINAPI Serve(void* self);
    HANDLE NewInstance() const;

    std::wstring pipeName_;
    Handler handler_;
    HANDLE firstInstance_ = INVALID_HANDLE_VALUE;
    std::vector<std::function<void()>> later_;
};

}  // namespace pl::officedouble
