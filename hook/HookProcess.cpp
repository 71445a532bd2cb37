#include "common/win/WideText.h"
#include "hook/HookProcess.h"

#include "common/core/ShortcutKeyName.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "hook/core/HookRules.h"

namespace pl {

namespace {

HookProcessState g_state;
LONG volatile g_pinned = 0;

const DWORD kShortcutReadIntervalMs = 1000;
DWORD g_shortcutCode = 0;
DWORD g_shortcutReadAt = 0;
bool g_shortcutRead = false;


}  // namespace

HookProcessState& HookProcess() { return g_state; }

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

std::wstring FileNamePart(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ProcessExecutablePath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return std::wstring(path, length);
}

HINSTANCE HookModule() {
    if (g_state.module) return g_state.module;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&HookModule), &module);
    return module;
}

void PinHookModule() {
    if (InterlockedExchange(&g_pinned, 1) != 0) return;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&PinHookModule), &module);
}

bool IsHookModulePinned() { return g_pinned != 0; }

DWORD CachedShortcutKeyCode() {
    const DWORD now = GetTickCount();
    if (!g_shortcutRead || now - g_shortcutReadAt >= kShortcutReadIntervalMs) {
        g_shortcutCode = ReadShortcutKeyCode();
        g_shortcutReadAt = now;
        g_shortcutRead = true;
    }
    return g_shortcutCode;
}

std::wstring GetShortcutKeyName() {
    const std::u16string name = HotkeyName(ReadShortcutKeyCode());
    return std::wstring(name.begin(), name.end());
}

void EnsureHookStarted() {
    if (g_state.started) return;
    g_state.started = true;
    g_state.exePath = ProcessExecutablePath();
    g_state.exeLower = LowerAscii(FileNamePart(g_state.exePath));
    g_state.systemProgram = hookrules::IsSystemProgram(ToU16(g_state.exeLower));
    if (g_state.systemProgram) return;
    g_state.isWinword = g_state.exeLower == L"winword.exe";
    g_state.isOutlook = g_state.exeLower == L"outlook.exe";
    LogMessage(LogInfo, LogHook, L"Penlark Initialized (Shortcut '%s') for '%s'", GetShortcutKeyName().c_str(),
               g_state.exePath.c_str());
}

}  // namespace pl
