#include "testing/officedoubles/OfficeDoubleClient.h"

#include "testing/officedoubles/ControlChannel.h"

namespace pl::officedouble {

OfficeDoubleProcess::~OfficeDoubleProcess() {
    if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
}

bool OfficeDoubleProcess::Start(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs) {
    const std::wstring pipeName = L"\\\\.\\pipe\\" + testsupport::UniqueName(L"PLOfficeDouble");
    std::wstring path = program;
    if (program.find(L'\\') == std::wstring::npos) path = pltest::TestBinFolder() + program;
    pltest::PeerOptions options;
    options.showWindow = SW_SHOWNORMAL;
    if (!process_.Start(path, L"--pipe " + pipeName + (arguments.empty() ? L"" : L" " + arguments), options)) {
        return false;
    }
    const DWORD deadline = GetTickCount() + timeoutMs;
    for (;;) {
        pipe_ = CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe_ != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        if (static_cast<LONG>(GetTickCount() - deadline) >= 0) return false;
        if (error == ERROR_PIPE_BUSY) {
            WaitNamedPipeW(pipeName.c_str(), 500);
        } else if (WaitForSingleObject(process_.Handle(), 25) == WAIT_OBJECT_0) {
            return false;  // the double ended before it served its pipe
        }
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    return SetNamedPipeHandleState(pipe_, &mode, nullptr, nullptr) != FALSE;
}

std::vector<std::wstring> OfficeDoubleProcess::Request(const std::vector<std::wstring>& request) {
    if (pipe_ == INVALID_HANDLE_VALUE) return {};
    const std::wstring message = JoinFields(request);
    std::vector<wchar_t> buffer(64 * 1024);
    DWORD read = 0;
    std::wstring reply;
    BOOL done = TransactNamedPipe(pipe_, const_cast<wchar_t*>(message.data()),
                                  static_cast<DWORD>(message.size() * sizeof(wchar_t)), buffer.data(),
                                  static_cast<DWORD>(buffer.size() * sizeof(wchar_t)), &read, nullptr);
    for (;;) {
        if (!done && GetLastError() != ERROR_MORE_DATA) return {};
        reply.append(buffer.data(), read / sizeof(wchar_t));
        if (done) break;
        done = ReadFile(pipe_, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(wchar_t)), &read, nullptr);
    }
    return SplitFields(reply);
}

bool OfficeDoubleProcess::Ok(const std::vector<std::wstring>& request, std::vector<std::wstring>* values) {
    std::vector<std::wstring> reply = Request(request);
    const bool ok = !reply.empty() && reply[0] == L"ok";
    if (values) {
        if (ok) {
            values->assign(reply.begin() + 1, reply.end());
        } else {
            values->assign(1, L"error: " + (reply.size() > 1 ? reply[1] : std::wstring(L"no answer")));
        }
    }
    return ok;
}

bool OfficeDoubleProcess::SendMail() { return Ok({L"send"}); }

std::wstring OfficeDoubleProcess::LastSendState(DWORD timeoutMs) {
    std::wstring state;
    PumpUntil(
        [&] {
            std::vector<std::wstring> values;
            state = Ok({L"sendstate"}, &values) && !values.empty() ? values[0] : L"no answer";
            return state != L"pending";
        },
        timeoutMs);
    return state;
}

int OfficeDoubleProcess::OpenInspectorCount() {
    std::vector<std::wstring> values;
    return Ok({L"inspectors"}, &values) && !values.empty() ? _wtoi(values[0].c_str()) : -1;
}

bool OfficeDoubleProcess::SetDocumentWithWordFormats(const std::wstring& text) {
    if (!Ok({L"settext", text})) return false;
    int attribute = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == L' ' || text[i] == L'\r') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != L' ' && text[end] != L'\r') ++end;
        if (!Ok({L"setformat", std::to_wstring(i), std::to_wstring(end), std::to_wstring(++attribute)})) return false;
        i = end;
    }
    return true;
}

std::wstring OfficeDoubleProcess::DocumentText() {
    std::vector<std::wstring> values;
    return Ok({L"text"}, &values) && !values.empty() ? values[0] : L"<no answer>";
}

std::pair<long, long> OfficeDoubleProcess::DocumentSelection() {
    std::vector<std::wstring> values;
    if (!Ok({L"selection"}, &values) || values.size() < 2) return {-1, -1};
    return {std::stol(values[0]), std::stol(values[1])};
}

std::wstring OfficeDoubleProcess::DocumentFormats() {
    std::vector<std::wstring> values;
    if (!Ok({L"format"}, &values) || values.empty()) return L"<no answer>";
    std::wstring digits;
    for (wchar_t c : values[0]) {
        if (c != L',') digits += c;
    }
    return digits;
}

bool OfficeDoubleProcess::SelectInDocument(long start, long end) {
    return Ok({L"select", std::to_wstring(start), std::to_wstring(end)});
}

bool OfficeDoubleProcess::Compose(const std::wstring& subject, const std::wstring& body, bool meeting) {
    std::vector<std::wstring> values;
    if (!Ok({L"inspectors"}, &values)) return false;
    const std::wstring before = values[0];
    std::vector<std::wstring> request = {L"compose", subject, body};
    if (meeting) request.push_back(L"meeting");
    if (!Ok(request)) return false;
    return PumpUntil([&] { return Ok({L"inspectors"}, &values) && values[0] != before; }, 15000);
}

int OfficeDoubleProcess::Quit(DWORD timeoutMs) {
    Request({L"quit"});
    return process_.Wait(timeoutMs, pltest::PeerWait::Blocking);
}

namespace {

struct WindowSearch {
    DWORD process;
    const wchar_t* className;
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {}, title[256] = {};
    GetClassNameW(window, name, 64);
    GetWindowTextW(window, title, 256);
    if (process == search->process && !lstrcmpW(name, search->className) &&
        (search->title.empty() || search->title == title)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindWordEditor(HWND window, LPARAM context) {
    wchar_t name[8] = {};
    GetClassNameW(window, name, 8);
    if (lstrcmpW(name, L"_WwG")) return TRUE;
    *reinterpret_cast<HWND*>(context) = window;
    return FALSE;
}

}  // namespace

HWND TopLevelWindowOf(DWORD process, const wchar_t* className, const std::wstring& title) {
    WindowSearch search{process, className, title};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WordEditorWindowIn(HWND window) {
    HWND editor = nullptr;
    EnumChildWindows(window, FindWordEditor, reinterpret_cast<LPARAM>(&editor));
    return editor;
}

}  // namespace pl::officedouble
