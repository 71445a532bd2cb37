#include "engine/EngineHost.h"

#include <shellapi.h>

#include "common/services/Notepad.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/services/WindowUtils.h"
#include "common/statistics/StatisticsClient.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

EngineHost g_defaultHost;
EngineHost* g_host = nullptr;

}  // namespace

int EngineHost::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

void EngineHost::ShowJScriptErrorBox(const std::wstring& text, const std::wstring& caption) {
    pl::ShowJScriptErrorBox(text.c_str(), caption.c_str());
}

void EngineHost::AddStatistic(const std::wstring& eventText) { pl::AddStatistic(eventText.c_str()); }

HWND EngineHost::FindResidentWindow() { return pl::FindResidentWindow(); }

void EngineHost::ActivateRootWindow(HWND window) { pl::ActivateRootWindow(window); }

bool EngineHost::IsIEProtectedMode() { return pl::IsIEProtectedMode(); }

bool EngineHost::IsSingletonEditorEnabled() { return pl::IsSingletonEditorEnabled(); }

HWND EngineHost::FindTrayWindow() { return FindWindowW(wire::peer::kTrayClass, wire::peer::kTrayTitle); }

bool EngineHost::OpenTextInNotepad(const std::wstring& text) { return pl::OpenTextInNotepad(text); }

int EngineHost::OpenInBrowser(const std::wstring& url) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL)));
}

EngineHost& CurrentEngineHost() { return g_host ? *g_host : g_defaultHost; }

void SetEngineHost(EngineHost* host) { g_host = host; }

}  // namespace pl
