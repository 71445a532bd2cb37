// The dictionary mouse hook PLMouseHook.dll: a global WH_MOUSE hook that the resident program installs
// (InstallHook, UnInstallHook). In every application it is mapped into it watches the mouse buttons:
// a press of the configured button with the configured modifier held (DictMouseButton, DictKeyState
// under the current user's product key) is the dictionary shortcut, which it reports to the manager
// window as PLCD_DICTIONARY_POINT (the screen point and the window under it) and keeps, with its
// release, from the application. Each process it is mapped into is reported once (1137), so that the
// resident program can wake it when the hook goes and it unmaps the library.
//
// Code inside other applications: DllMain only records the module, nothing runs at attach, every send
// is bounded, and no exception leaves the hook procedure.
#include <windows.h>

#include "common/core/PacketCodec.h"
#include "common/framework/Guard.h"
#include "common/services/Registry.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireProtocol.h"
#include "mousehook/core/DictionaryClick.h"

namespace pl {
namespace {

const UINT kReportTimeoutMs = 1000;

HINSTANCE g_module = nullptr;
HHOOK volatile g_hook = nullptr;      // set only in the process that installed the hook
LONG volatile g_processReported = 0;  // this process told the manager it has the hook
DictionaryClickRule g_rule;           // constant-initialised: no code runs for it at attach

HWND FindManager() { return FindWindowW(nullptr, wire::peer::kManagerTitle); }

DictionaryShortcut ReadShortcut() {
    DictionaryShortcut shortcut;
    DWORD value = shortcut.modifier;
    if (ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"DictKeyState", value)) shortcut.modifier = value;
    value = shortcut.button;
    if (ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"DictMouseButton", value)) shortcut.button = value;
    return shortcut;
}

// The thread's key state follows only the key messages this thread has taken: when the key went to
// another window of the desktop (the focus had not yet come here, or a window of another thread has it)
// it would say "up" although the user holds the key. The desktop's state at the moment says it too.
bool KeyHeld(int key) { return GetKeyState(key) < 0 || GetAsyncKeyState(key) < 0; }

ModifierKeys HeldModifiers() {
    ModifierKeys keys;
    keys.shift = KeyHeld(VK_SHIFT);
    keys.ctrl = KeyHeld(VK_CONTROL);
    keys.alt = KeyHeld(VK_MENU);
    return keys;
}

void ReportProcessOnce() {
    if (InterlockedExchange(&g_processReported, 1) != 0) return;
    if (const HWND manager = FindManager()) {
        PostMessageW(manager, wire::manager::WM_PL_MOUSE_HOOKED_PROCESS, GetCurrentProcessId(), 1);
    }
}

void ReportShortcut(const MOUSEHOOKSTRUCT& mouse) {
    const HWND manager = FindManager();
    if (!manager) return;
    // x, y, the window under the point, and two values the manager does not use.
    PacketWriter packet;
    packet.AppendDword(static_cast<uint32_t>(mouse.pt.x));
    packet.AppendDword(static_cast<uint32_t>(mouse.pt.y));
    packet.AppendDword(static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(mouse.hwnd)));
    packet.AppendDword(0);
    packet.AppendDword(0);
    SendCopyData(manager, mouse.hwnd, wire::manager::PLCD_DICTIONARY_POINT, packet, kReportTimeoutMs);
}

bool IsButtonMessage(WPARAM message) { return message >= kLeftDown && message <= kMiddleDouble; }

// True: the message is the shortcut's and goes no further.
bool HandleMouse(WPARAM message, const MOUSEHOOKSTRUCT* mouse) {
    ReportProcessOnce();
    if (!IsButtonMessage(message) || !mouse) return false;
    const ClickAction action = g_rule.Decide(ReadShortcut(), static_cast<uint32_t>(message), HeldModifiers());
    if (action == ClickAction::Report) ReportShortcut(*mouse);
    return action != ClickAction::Pass;
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // HC_ACTION only: a message that is merely peeked at (HC_NOREMOVE) comes again when it is removed.
    if (code == HC_ACTION) {
        const bool consumed = GuardCall(L"MouseHookProc", false, [&] {
            return HandleMouse(wParam, reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam));
        });
        if (consumed) return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

BOOL InstallMouseHook() {
    if (g_hook) return TRUE;
    g_hook = SetWindowsHookExW(WH_MOUSE, &MouseHookProc, g_module, 0);
    return g_hook != nullptr;
}

BOOL UninstallMouseHook() {
    const HHOOK hook = g_hook;
    if (!hook) return TRUE;
    g_hook = nullptr;
    return UnhookWindowsHookEx(hook);
}

}  // namespace pl

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) pl::g_module = instance;
    return TRUE;
}

extern "C" BOOL WINAPI InstallHook() { return pl::InstallMouseHook(); }
extern "C" BOOL WINAPI UnInstallHook() { return pl::UninstallMouseHook(); }
