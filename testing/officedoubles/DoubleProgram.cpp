#include "testing/officedoubles/DoubleProgram.h"

#include <ole2.h>
#include <shellapi.h>

#include <cwchar>

namespace pl::officedouble {

namespace {

std::vector<std::wstring> Arguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list) return arguments;
    for (int i = 0; i < count; ++i) arguments.emplace_back(list[i]);
    LocalFree(list);
    return arguments;
}

bool ToLong(const std::wstring& text, long& value) {
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    value = std::wcstol(text.c_str(), &end, 10);
    return end && *end == 0;
}

std::wstring Number(long value) { return std::to_wstring(value); }

}  // namespace

std::wstring CommandLineValue(const wchar_t* name, const std::wstring& fallback) {
    const std::vector<std::wstring> arguments = Arguments();
    for (size_t i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == std::wstring(L"--") + name) return arguments[i + 1];
    }
    return fallback;
}

bool CommandLineHas(const wchar_t* name) {
    for (const std::wstring& argument : Arguments()) {
        if (argument == std::wstring(L"--") + name) return true;
    }
    return false;
}

std::vector<std::wstring> ErrorReply(const std::wstring& why) { return {L"error", why}; }

bool HandleDocumentRequest(WordDocumentObject* document, const std::vector<std::wstring>& request,
                           std::vector<std::wstring>& reply) {
    const std::wstring& verb = request[0];
    WordText& text = document->Text();
    if (verb == L"text") {
        reply = {L"ok", std::wstring(text.Text().begin(), text.Text().end())};
    } else if (verb == L"settext" && request.size() == 2) {
        text.Reset(std::u16string(request[1].begin(), request[1].end()));
        document->Changed();
        reply = {L"ok"};
    } else if (verb == L"format") {
        std::wstring attributes;
        for (size_t i = 0; i < text.Attributes().size(); ++i) {
            if (i) attributes += L',';
            attributes += Number(text.Attributes()[i]);
        }
        reply = {L"ok", attributes};
    } else if (verb == L"setformat" && request.size() == 4) {
        long start = 0, end = 0, attribute = 0;
        if (!ToLong(request[1], start) || !ToLong(request[2], end) || !ToLong(request[3], attribute)) {
            reply = ErrorReply(L"setformat needs three numbers");
        } else {
            text.SetAttribute(start, end, static_cast<int32_t>(attribute));
            reply = {L"ok"};
        }
    } else if (verb == L"selection") {
        reply = {L"ok", Number(document->SelectionSpan().start), Number(document->SelectionSpan().end)};
    } else if (verb == L"select" && request.size() == 3) {
        long start = 0, end = 0;
        if (!ToLong(request[1], start) || !ToLong(request[2], end)) {
            reply = ErrorReply(L"select needs two numbers");
        } else {
            start = text.Clamp(start);
            document->SelectionSpan() = LiveRange{start, std::max(start, text.Clamp(end))};
            document->Changed();
            reply = {L"ok"};
        }
    } else if (verb == L"fail" && request.size() == 2) {
        SetFailingMember(request[1]);
        reply = {L"ok"};
    } else {
        return false;
    }
    return true;
}

int RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int RunWithOle(int (*run)()) {
    if (FAILED(OleInitialize(nullptr))) return 1;
    const int code = run();
    OleUninitialize();
    return code;
}

}  // namespace pl::officedouble
