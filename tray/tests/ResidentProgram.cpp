#include "tray/tests/ResidentProgram.h"

#include "common/framework/Registrar.h"
#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"

using pl::kDebugKey;
using pl::kProductKey;

namespace traytest {

ProductKeyScope::ProductKeyScope() {
    pl::DeleteRegistryTree(HKEY_CURRENT_USER, kProductKey);
    pl::DeleteRegistryTree(HKEY_CURRENT_USER, kDebugKey);
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (key) RegCloseKey(key);
}

ProductKeyScope::~ProductKeyScope() {
    pl::DeleteRegistryTree(HKEY_CURRENT_USER, kProductKey);
    pl::DeleteRegistryTree(HKEY_CURRENT_USER, kDebugKey);
}

ResidentProgram::ResidentProgram(const std::wstring& name, const Components& components) : folder_(name) {
    folder_.Add(L"PLEnrichment.exe");
    folder_.AddHtml();
    folder_.WriteSettings();
    if (components.engine) {
        folder_.Add(L"PLEngine.dll");
        folder_.RegisterServer(L"PLEngine.dll");
    }
    if (!components.keyboardHook.empty()) folder_.Add(components.keyboardHook, L"Hookwire.dll");
    if (!components.mouseHook.empty()) folder_.Add(components.mouseHook, L"PLMouseHook.dll");
    if (!components.capture.empty()) folder_.Add(components.capture, L"PickTextX.dll");
    if (!components.tray64.empty()) folder_.Add(pltest::Win64BinFolder() + components.tray64, L"PLTray64.exe");
    if (components.securityManager) {
        folder_.Add(L"pl_securitymanager_double.dll", L"osmax.ocx");
        folder_.Add(L"pl_secman_double.dll", L"secman.ocx");
    }
    if (components.logger) folder_.Add(L"PLLogger.exe");
}

ResidentProgram::~ResidentProgram() {
    if (process_.Running()) CloseAndWait(10000);
    process_.Terminate();
    process_.WaitForExit(5000);
}

bool ResidentProgram::Start() { return process_.Start(folder_.Path() + L"PLEnrichment.exe"); }

bool ResidentProgram::StartAndWaitUntilReady(DWORD timeoutMs) { return Start() && TrayWindow(timeoutMs) != nullptr; }

HWND ResidentProgram::TrayWindow(DWORD timeoutMs) const {
    return pltest::WaitForProcessWindow(process_.Id(), pl::wire::peer::kTrayClass, pl::wire::peer::kTrayTitle,
                                        timeoutMs);
}

HWND ResidentProgram::ManagerWindow() const {
    return ProcessWindow(process_.Id(), nullptr, pl::wire::peer::kManagerTitle);
}

int ResidentProgram::CloseAndWait(DWORD timeoutMs) {
    if (const HWND tray = TrayWindow()) PostMessageW(tray, pl::wire::WM_PL_CLOSE_WINDOW, 0, 0);
    return WaitForExit(timeoutMs);
}

int ResidentProgram::WaitForExit(DWORD timeoutMs) {
    DWORD exitCode = 0;
    if (!process_.WaitForExit(timeoutMs, &exitCode)) return -1;
    return static_cast<int>(exitCode);
}

std::vector<std::wstring> MessagesOf(const LogObserver& observer, DWORD processId) {
    std::vector<std::wstring> messages;
    for (const ObservedLogRecord& record : observer.Records()) {
        if (!processId || record.processId == processId) messages.push_back(record.message);
    }
    return messages;
}

int IndexOf(const std::vector<std::wstring>& messages, const std::wstring& prefix, int from) {
    for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < messages.size(); ++i) {
        if (messages[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
    }
    return -1;
}

int CountOf(const std::vector<std::wstring>& messages, const std::wstring& prefix) {
    int count = 0;
    for (const std::wstring& message : messages) count += message.compare(0, prefix.size(), prefix) == 0;
    return count;
}

::testing::AssertionResult InOrder(const std::vector<std::wstring>& messages,
                                   const std::vector<std::wstring>& prefixes) {
    int position = 0;
    for (const std::wstring& prefix : prefixes) {
        const int found = IndexOf(messages, prefix, position);
        if (found < 0) {
            ::testing::AssertionResult failure = ::testing::AssertionFailure();
            failure << "not found (in this order): '" << Narrow(prefix) << "'\nrecords:\n";
            for (const std::wstring& message : messages) failure << "  " << Narrow(message) << "\n";
            return failure;
        }
        position = found + 1;
    }
    return ::testing::AssertionSuccess();
}

HWND ProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* title) {
    return pltest::WaitForProcessWindow(processId, className, title, 0);
}

}  // namespace traytest
