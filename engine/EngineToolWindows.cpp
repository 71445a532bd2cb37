#include "engine/EngineToolWindows.h"

#include "common/services/Log.h"

namespace pl {

namespace {

EngineToolWindows g_defaultWindows;
EngineToolWindows* g_windows = nullptr;

HRESULT NotCarried(const wchar_t* window) {
    LogMessage(LogWarning, LogGui, L"The %s window is not part of this engine library", window);
    return E_NOTIMPL;
}

}  // namespace

HRESULT EngineToolWindows::OpenDictionary(HWND, const std::wstring&) { return NotCarried(L"dictionary"); }
HRESULT EngineToolWindows::OpenTemplates(HWND) { return NotCarried(L"templates"); }
HRESULT EngineToolWindows::OpenSettings(HWND) { return NotCarried(L"settings"); }
HRESULT EngineToolWindows::OpenHelp(HWND) { return NotCarried(L"help"); }
HRESULT EngineToolWindows::OpenWelcome(HWND, HWND* created) {
    if (created) *created = nullptr;
    return NotCarried(L"welcome");
}
HRESULT EngineToolWindows::OpenPromotion(HWND, const std::wstring&, LONG, LONG) { return NotCarried(L"promotion"); }

EngineToolWindows& CurrentToolWindows() { return g_windows ? *g_windows : g_defaultWindows; }

void SetEngineToolWindows(EngineToolWindows* windows) { g_windows = windows; }

}  // namespace pl
