#include "engine/toolwindows/tests/ToolWindowTestSupport.h"

#include "common/framework/ComObject.h"
#include "common/services/Registry.h"

namespace pltest {

const wchar_t kToolPageScript[] =
    L"function hidePreloader(address) {}\n"
    L"function TestConnectionDone(ok) {}\n"
    L"function Try(f) { try { var r = f(); return r === undefined ? 'undefined' : r === null ? 'null' : String(r); }"
    L" catch (e) { return 'error ' + (e.number >>> 0).toString(16); } }\n"
    L"function Items(a) { return a === null || a === undefined ? 'none' : '[' + new VBArray(a).toArray().join('|') + ']'; }\n";

namespace {

const wchar_t kSinkClass[] = L"PLToolWindowTestSink";

}  // namespace

MessageSink::MessageSink(const wchar_t* title) {
    RegisterWindowClass(kSinkClass);
    Create(kSinkClass, title, WS_POPUP);
}

std::vector<Received> MessageSink::Named(UINT message) const {
    std::vector<Received> found;
    for (const Received& m : received) {
        if (m.message == message) found.push_back(m);
    }
    return found;
}

namespace {

// The text of the messages whose wParam is a text of the sender's.
bool CarriesText(UINT message) {
    return message == WM_USER + 172 || message == WM_USER + 174;  // 1196 template, 1198 phrase text
}

}  // namespace

bool MessageSink::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message >= WM_USER && message < 0x8000) {
        Received m = {message, wParam, lParam, L""};
        if (CarriesText(message)) {
            m.text = wParam ? reinterpret_cast<const wchar_t*>(wParam) : L"(null)";
            m.wParam = 0;
        }
        received.push_back(m);
        const auto answer = answers.find(message);
        result = answer == answers.end() ? 1 : answer->second;
        return true;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

bool RecordingGenericWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  LRESULT& result) {
    if (message == WM_CLOSE || (message >= WM_USER && message < 0x8000)) received.push_back({message, wParam, lParam, L""});
    return GenericHtmlWindow::ProcessWindowMessage(window, message, wParam, lParam, result);
}

PageFolder::PageFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"pl_toolwindows_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
    pl::SetGenericWindowHtmlFolder(path_);
}

PageFolder::~PageFolder() {
    pl::SetGenericWindowHtmlFolder(L"");
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
        DeleteFileW((path_ + *it).c_str());
        const size_t slash = it->rfind(L'\\');
        if (slash != std::wstring::npos) RemoveDirectoryW((path_ + it->substr(0, slash)).c_str());
    }
    RemoveDirectoryW(path_.c_str());
}

void PageFolder::Write(const std::wstring& relative, const std::wstring& script) {
    const size_t slash = relative.rfind(L'\\');
    if (slash != std::wstring::npos) CreateDirectoryW((path_ + relative.substr(0, slash)).c_str(), nullptr);
    const std::wstring page =
        L"<html><head><title>test</title></head><body><script>" + script + L"</script></body></html>";
    const std::string bytes(page.begin(), page.end());
    const HANDLE file =
        CreateFileW((path_ + relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    files_.push_back(relative);
}

void PageFolder::Remove(const std::wstring& relative) { DeleteFileW((path_ + relative).c_str()); }

ToolWindowFixture::ToolWindowFixture() {
    pl::SetEngineHost(&host);
    browsers_.SetCreateResult(S_OK);
}

ToolWindowFixture::~ToolWindowFixture() { pl::SetEngineHost(nullptr); }

pl::ComPtr<RecordingGenericWindow> ToolWindowFixture::NewWindow() {
    IGenericHtmlWindow* made = nullptr;
    pl::CreateComInstance<RecordingGenericWindow>(IID_IGenericHtmlWindow, reinterpret_cast<void**>(&made));
    return pl::ComPtr<RecordingGenericWindow>::Adopt(static_cast<RecordingGenericWindow*>(made));
}

bool ToolWindowFixture::LoadPage() {
    if (!browsers_.HasLive()) return false;
    bool any = false;
    while (browsers_.HasLive() && browsers_.Last().Complete()) any = true;
    return any;
}

std::wstring ToolWindowFixture::Page(const std::wstring& call) {
    return Browser().Document()->Engine().EvaluateText(L"Try(function () { return " + call + L"; })");
}

std::vector<std::wstring> ToolWindowFixture::CallsTo(const std::wstring& name) {
    std::vector<std::wstring> found;
    if (!browsers_.HasLive()) return found;
    for (const ScriptCall& call : Browser().Record().scriptCalls) {
        if (call.name != name) continue;
        std::wstring joined;
        for (size_t i = 0; i < call.arguments.size(); ++i) joined += (i ? L"," : L"") + call.arguments[i];
        found.push_back(joined);
    }
    return found;
}

RECT RectOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

bool IsOffScreen(HWND window) {
    const RECT rect = RectOf(window);
    return rect.left < 0 && rect.right <= 0;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& rect) {
    return "{" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) + ", " +
           std::to_string(rect.bottom) + "}";
}

ScopedProductSubKey::ScopedProductSubKey(const std::wstring& name) : path_(L"SOFTWARE\\Penlark\\" + name) {
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
}

ScopedProductSubKey::~ScopedProductSubKey() { RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str()); }

}  // namespace pltest
