#include "testing/officedoubles/ControlChannel.h"

#include <utility>

#include "common/framework/Guard.h"

namespace pl::officedouble {

namespace {

constexpr UINT kRequestMessage = WM_APP + 1;  // wParam: const std::wstring* request, lParam: std::wstring* reply
constexpr UINT kLaterMessage = WM_APP + 2;
constexpr DWORD kBufferBytes = 256 * 1024;
constexpr wchar_t kWindowClass[] = L"PLOfficeDoubleControl";

}  // namespace

std::vector<std::wstring> SplitFields(const std::wstring& message) {
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t separator = message.find(kFieldSeparator, start);
        fields.push_back(message.substr(start, separator == std::wstring::npos ? std::wstring::npos : separator - start));
        if (separator == std::wstring::npos) return fields;
        start = separator + 1;
    }
}

std::wstring JoinFields(const std::vector<std::wstring>& fields) {
    std::wstring message;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) message += kFieldSeparator;
        message += fields[i];
    }
    return message;
}

HANDLE ControlChannel::NewInstance() const {
    return CreateNamedPipeW(pipeName_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                            PIPE_UNLIMITED_INSTANCES, kBufferBytes, kBufferBytes, 0, nullptr);
}

bool ControlChannel::Start(const std::wstring& pipeName, Handler handler) {
    pipeName_ = pipeName;
    handler_ = std::move(handler);
    RegisterWindowClass(kWindowClass);
    if (!Create(kWindowClass, L"", 0, 0, HWND_MESSAGE)) return false;
    firstInstance_ = NewInstance();
    if (firstInstance_ == INVALID_HANDLE_VALUE) return false;
    HANDLE thread = CreateThread(nullptr, 0, &ControlChannel::Serve, this, 0, nullptr);
    if (!thread) return false;
    CloseHandle(thread);
    return true;
}

void ControlChannel::Later(std::function<void()> work) {
    later_.push_back(std::move(work));
    PostMessageW(Handle(), kLaterMessage, 0, 0);
}

bool ControlChannel::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == kRequestMessage) {
        const auto* request = reinterpret_cast<const std::wstring*>(wParam);
        auto* reply = reinterpret_cast<std::wstring*>(lParam);
        *reply = JoinFields(handler_(SplitFields(*request)));
        result = 1;
        return true;
    }
    if (message == kLaterMessage) {
        std::vector<std::function<void()>> due;
        due.swap(later_);
        for (auto& work : due) work();
        result = 0;
        return true;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// One client at a time: a client's requests are answered in order until it disconnects, then the next
// instance waits for the next client.
DWORD WINAPI ControlChannel::Serve(void* self) {
    auto* channel = static_cast<ControlChannel*>(self);
    return GuardCall(L"control channel", DWORD(1), [&]() -> DWORD {
        HANDLE pipe = channel->firstInstance_;
        std::vector<wchar_t> buffer(kBufferBytes / sizeof(wchar_t));
        for (;;) {
            if (pipe == INVALID_HANDLE_VALUE) return 1;
            if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
                for (;;) {
                    std::wstring request;
                    DWORD read = 0;
                    BOOL done = FALSE;
                    do {
                        done = ReadFile(pipe, buffer.data(), kBufferBytes, &read, nullptr);
                        if (!done && GetLastError() != ERROR_MORE_DATA) break;
                        request.append(buffer.data(), read / sizeof(wchar_t));
                    } while (!done);
                    if (!done) break;  // the client went away
                    std::wstring reply = L"error";
                    if (!SendMessageW(channel->Handle(), kRequestMessage, reinterpret_cast<WPARAM>(&request),
                                      reinterpret_cast<LPARAM>(&reply))) {
                        reply = JoinFields({L"error", L"the double is closing"});
                    }
                    DWORD written = 0;
                    if (!WriteFile(pipe, reply.data(), static_cast<DWORD>(reply.size() * sizeof(wchar_t)), &written,
                                   nullptr)) {
                        break;
                    }
                }
            }
            DisconnectNamedPipe(pipe);
            CloseHandle(pipe);
            pipe = channel->NewInstance();
        }
    });
}

}  // namespace pl::officedouble
