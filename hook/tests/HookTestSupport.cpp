#include "hook/tests/HookTestSupport.h"

#include "common/wire/WireProtocol.h"
#include "testing/logobserver/LogObserver.h"

namespace hooktest {

namespace {

using namespace pl::wire;

const wchar_t kManagerClass[] = L"PLTestStandInManager";
const UINT kTargetSendTimeoutMs = 5000;
const DWORD kWindowDeadlineMs = 30000;

struct EditSearch {
    HWND edit = nullptr;
};

BOOL CALLBACK FindEdit(HWND window, LPARAM context) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpiW(name, L"Edit") != 0 && lstrcmpW(name, L"Internet Explorer_Server") != 0) return TRUE;
    reinterpret_cast<EditSearch*>(context)->edit = window;
    return FALSE;
}

}  // namespace

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

StandInManager::StandInManager() {
    pl::WindowBase::RegisterWindowClass(kManagerClass);
    Create(kManagerClass, peer::kManagerTitle, WS_POPUP);
}

StandInManager::~StandInManager() { Destroy(); }

int StandInManager::Count(UINT message) const {
    int count = 0;
    for (const ManagerMail& mail : mail_) count += mail.message == message ? 1 : 0;
    return count;
}

const ManagerMail* StandInManager::Last(UINT message) const {
    for (auto it = mail_.rbegin(); it != mail_.rend(); ++it) {
        if (it->message == message) return &*it;
    }
    return nullptr;
}

bool StandInManager::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == manager::WM_PL_QUERY_HOTKEY_MODE) {
        ++queries_;
        result = 0;
        if (!modes_.empty()) {
            result = modes_.front();
            modes_.pop_front();
        }
        return true;
    }
    if (message == WM_COPYDATA || (message >= WM_USER && message < 0x8000)) {
        ManagerMail mail;
        mail.message = message;
        mail.wParam = wParam;
        mail.lParam = lParam;
        if (message == WM_COPYDATA && lParam) {
            const COPYDATASTRUCT& packet = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            mail.kind = packet.dwData;
            mail.bytes = packet.cbData;
            const wchar_t* units = static_cast<const wchar_t*>(packet.lpData);
            for (DWORD i = 0; units && i < packet.cbData / sizeof(wchar_t) && units[i]; ++i) mail.text += units[i];
        }
        mail_.push_back(mail);
        result = 1;
        return true;
    }
    return pl::WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

GlobalHook::GlobalHook(const std::wstring& library) {
    const bool fullPath = library.find(L'\\') != std::wstring::npos;
    module_ = LoadLibraryW((fullPath ? library : pltest::TestBinFolder() + library).c_str());
    if (!module_) return;
    typedef BOOL(WINAPI * InstallFn)(DWORD, HHOOK*);
    const InstallFn install = reinterpret_cast<InstallFn>(reinterpret_cast<void*>(GetProcAddress(module_, "InstallHook")));
    HHOOK hook = nullptr;
    installed_ = install && install(0, &hook) && hook;
}

BOOL GlobalHook::InstallAgain(HHOOK* out) {
    typedef BOOL(WINAPI * InstallFn)(DWORD, HHOOK*);
    const InstallFn install = reinterpret_cast<InstallFn>(reinterpret_cast<void*>(GetProcAddress(module_, "InstallHook")));
    return install ? install(0, out) : FALSE;
}

BOOL GlobalHook::Uninstall() {
    typedef BOOL(WINAPI * UninstallFn)();
    const UninstallFn uninstall =
        reinterpret_cast<UninstallFn>(reinterpret_cast<void*>(GetProcAddress(module_, "UnInstallHook")));
    return uninstall ? uninstall() : FALSE;
}

GlobalHook::~GlobalHook() {
    if (!module_) return;
    Uninstall();
    FreeLibrary(module_);
}

Target::Target(const std::wstring& title, const std::wstring& mode, const std::wstring& program) : title_(title) {
    const std::wstring path = program.empty() ? pltest::TestBinFolder() + L"pl_hook_target.exe" : program;
    if (!process_.Start(path, L"\"" + title + L"\" " + mode)) return;
    window_ = pltest::WaitForProcessWindow(process_.Id(), nullptr, title.c_str(), kWindowDeadlineMs);
    if (!window_) return;
    // The window exists a moment before its edit control does.
    pltest::PumpUntil(
        [&] {
            EditSearch search;
            EnumChildWindows(window_, &FindEdit, reinterpret_cast<LPARAM>(&search));
            edit_ = search.edit;
            return edit_ != nullptr;
        },
        kWindowDeadlineMs);
}

bool Target::BringToFront() {
    SetForegroundWindow(window_);
    return pltest::PumpUntil(
        [&] {
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            return GetForegroundWindow() == window_ &&
                   GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info) && info.hwndFocus == edit_;
        },
        10000);
}

bool Target::Settle(LogObserver& observer) {
    // The mark goes to the window in front: a request that ended early may have left another window
    // there (the keys of the request itself were all typed into the target before).
    BringToFront();
    keybd_event(VK_F24, 0, 0, 0);
    keybd_event(VK_F24, 0, KEYEVENTF_KEYUP, 0);
    const std::wstring record = Record(L"settled");
    const size_t wanted = static_cast<size_t>(++settled_);
    return pltest::PumpUntil(
        [&] {
            size_t seen = 0;
            for (const ObservedLogRecord& r : observer.Records()) seen += r.message == record ? 1 : 0;
            return seen >= wanted;
        },
        10000);
}

bool Target::SetText(const std::wstring& text) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                               kTargetSendTimeoutMs, &answer) &&
           answer;
}

std::wstring Target::Text() const {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(edit_, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTargetSendTimeoutMs, &length)) {
        return L"<no answer>";
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(edit_, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                        kTargetSendTimeoutMs, &copied);
    text.resize(copied);
    return text;
}

bool Target::Select(int start, int end) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(edit_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end),
                               SMTO_ABORTIFHUNG, kTargetSendTimeoutMs, &answer) != 0;
}

void Target::Selection(DWORD& start, DWORD& end) const {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(edit_, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, kTargetSendTimeoutMs, &answer);
    start = LOWORD(answer);
    end = HIWORD(answer);
}

void PressTriggerKey() {
    keybd_event(static_cast<BYTE>(PL_TRIGGER_KEY), static_cast<BYTE>(PL_TRIGGER_SCAN_CODE), 0, 0);
    keybd_event(static_cast<BYTE>(PL_TRIGGER_KEY), static_cast<BYTE>(PL_TRIGGER_SCAN_CODE), KEYEVENTF_KEYUP, 0);
}

ClipboardSnapshot TakeClipboardSnapshot() {
    ClipboardSnapshot snapshot;
    pltest::PumpUntil([&] { return snapshot.opened = OpenClipboard(nullptr) != FALSE; }, 5000);
    if (!snapshot.opened) return snapshot;
    snapshot.text = ClipboardBlockBytes(CF_UNICODETEXT);
    snapshot.html = ClipboardBlockBytes(RegisterClipboardFormatW(kHtmlFormatName));
    snapshot.dib = ClipboardBlockBytes(CF_DIB);
    snapshot.metafile = ClipboardMetafileBytes(CF_ENHMETAFILE);
    CloseClipboard();
    return snapshot;
}

std::string Describe(const ClipboardSnapshot& snapshot) {
    if (!snapshot.opened) return "the clipboard could not be opened";
    std::wstring text;
    for (size_t i = 0; i + 1 < snapshot.text.size(); i += 2) {
        const wchar_t unit = static_cast<wchar_t>(snapshot.text[i] | (snapshot.text[i + 1] << 8));
        if (!unit) break;
        text += unit;
    }
    return "text '" + Narrow(text) + "', html " + std::to_string(snapshot.html.size()) + " bytes, bitmap " +
           std::to_string(snapshot.dib.size()) + " bytes, metafile " + std::to_string(snapshot.metafile.size()) +
           " bytes";
}

std::wstring MakeText(size_t units) {
    static const wchar_t kWords[] = L"The quick writer checks every sentence before it goes out. ";
    std::wstring text;
    while (text.size() < units) text += kWords;
    text.resize(units);
    return text;
}

}  // namespace hooktest
