#include "engine/EngineHost.h"

#include "common/services/Log.h"
#include "common/services/Registry.h"

#ifdef PL_HAVE_STATISTICS_CLIENT
#include "common/statistics/StatisticsClient.h"
#endif

namespace pl {

namespace {

EngineHost g_defaultHost;
EngineHost* g_host = nullptr;

const wchar_t kResidentWindowTitle[] = L"How to use Penlark";

}  // namespace

int EngineHost::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

void EngineHost::ShowJScriptErrorBox(const std::wstring& text, const std::wstring& caption) {
    DWORD debug = 0;
    if (ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"DebugJScript", debug) && debug != 0) {
        ShowMessageBox(nullptr, text, caption, MB_ICONERROR);
    }
}

void EngineHost::AddStatistic(const std::wstring& eventText) {
#ifdef PL_HAVE_STATISTICS_CLIENT
    ::AddStatistic(eventText.c_str());
#else
    LogMessage(LogDebug, LogStatistics, L"Statistic event '%s'", eventText.c_str());
#endif
}

HWND EngineHost::FindResidentWindow() { return FindWindowW(nullptr, kResidentWindowTitle); }

void EngineHost::ActivateRootWindow(HWND window) {
    const HWND root = GetAncestor(window, GA_ROOT);
    if (!root) return;
    const DWORD current = GetCurrentThreadId();
    const DWORD rootThread = GetWindowThreadProcessId(root, nullptr);
    if (rootThread != current) {
        const BOOL attached = AttachThreadInput(current, rootThread, TRUE);
        if (!attached) {
            LogMessage(LogError, LogWindowUtils, L"AttachForegroundThreadInput(%d, %d, TRUE) FAILED with err = %d (hWnd = %#x)",
                       current, rootThread, GetLastError(), window);
        }
        if (!SetForegroundWindow(root)) {
            LogMessage(LogError, LogWindowUtils, L"SetForegroundWindow(%#x) FAILED with err = %d (hWnd = %#x)", root,
                       GetLastError(), window);
        }
        if (attached) AttachThreadInput(current, rootThread, FALSE);
    } else if (!SetForegroundWindow(root)) {
        LogMessage(LogError, LogWindowUtils, L"SetForegroundWindow(%#x) FAILED with err = %d (hWnd = %#x)", root,
                   GetLastError(), window);
    }
}

bool EngineHost::IsIEProtectedMode() {
    HMODULE frame = LoadLibraryW(L"ieframe.dll");
    if (!frame) return false;
    typedef HRESULT(WINAPI * ProtectedModeQuery)(BOOL*);
    const ProtectedModeQuery query =
        reinterpret_cast<ProtectedModeQuery>(reinterpret_cast<void*>(GetProcAddress(frame, "IEIsProtectedModeProcess")));
    BOOL inProtectedMode = FALSE;
    const bool result = query && SUCCEEDED(query(&inProtectedMode)) && inProtectedMode;
    FreeLibrary(frame);
    return result;
}

bool EngineHost::IsSingletonEditorEnabled() { return ReadProductFlag(L"UseSingletonPlEditor", true); }

EngineHost& CurrentEngineHost() { return g_host ? *g_host : g_defaultHost; }

void SetEngineHost(EngineHost* host) { g_host = host; }

}  // namespace pl
