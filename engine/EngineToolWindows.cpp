#include "engine/EngineToolWindows.h"

#include "common/services/Log.h"

namespace pl {

namespace {

EngineToolWindows* g_override = nullptr;
EngineToolWindowsFactory g_factory = nullptr;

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

std::unique_ptr<EngineToolWindows> CreateEngineToolWindows() {
    return g_factory ? g_factory() : std::unique_ptr<EngineToolWindows>(new EngineToolWindows());
}

void SetEngineToolWindowsFactory(EngineToolWindowsFactory factory) { g_factory = factory; }

void SetEngineToolWindows(EngineToolWindows* windows) { g_override = windows; }

EngineToolWindows* EngineToolWindowsOverride() { return g_override; }

}  // namespace pl
