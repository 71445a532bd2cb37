#pragma once
// What the road tests share: the resident program's road build in a program folder of its own (for
// 64-bit applications with the 64-bit companion and its files), the product key a road needs, and the
// check key pressed by real input.
#include <windows.h>

#include <string>

#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "testing/programfolder/ProgramFolder.h"

namespace roadtest {

const DWORD kRoadDeadlineMs = 30000;

// PLEnrichment.exe's road build in a program folder of its own with the hook library and settings.ini
// pointing at the stand-in server; the writer's way given in its environment. For 64-bit applications
// the folder also holds the 64-bit companion with its hook library and word-capture component, which the
// resident program starts on 64-bit Windows; the program is ready once the companion's window is there.
class ResidentProgram {
public:
    ResidentProgram(unsigned short port, const wchar_t* writer, int bits = 32, const wchar_t* folder = L"road")
        : folder_(folder) {
        folder_.Add(L"pl_enrichment_scripted.exe", L"PLEnrichment.exe");
        folder_.Add(L"Hookwire.dll");
        if (bits == 64) {
            companionFiles_ = folder_.Add(pltest::Win64BinFolder() + L"PLTray64.exe") &&
                              folder_.Add(pltest::Win64BinFolder() + L"Hookwire64.dll") &&
                              folder_.Add(pltest::Win64BinFolder() + L"PickTextX_x64.dll");
        }
        folder_.WriteSettings(L"http://127.0.0.1", port);
        SetEnvironmentVariableW(L"PL_SCRIPTED_WRITER", writer);
        process_.Start(folder_.Path() + L"PLEnrichment.exe");
        SetEnvironmentVariableW(L"PL_SCRIPTED_WRITER", nullptr);
        pltest::PumpUntil(
            [&] {
                tray_ = pltest::WaitForProcessWindow(process_.Id(), nullptr, pl::wire::peer::kTrayTitle, 0);
                return tray_ != nullptr;
            },
            kRoadDeadlineMs);
        if (bits == 64 && tray_ && companionFiles_) {
            // A 64-bit program's first start in the prefix is slow.
            pltest::PumpUntil([&] { return (companion_ = FindCompanion()) != nullptr; }, kRoadDeadlineMs);
        }
        ready_ = tray_ && (bits != 64 || companion_);
    }
    ~ResidentProgram() {
        if (tray_) PostMessageW(tray_, pl::wire::WM_PL_CLOSE_WINDOW, 0, 0);
        if (!process_.WaitForExit(20000)) process_.Terminate();
        // The companion ends with the resident program; one that does not is not left to the next test.
        if (companion_) {
            pltest::PumpUntil([&] { return pltest::ProcessesInFolder(folder_.Path()).empty(); }, 10000);
            for (DWORD id : pltest::ProcessesInFolder(folder_.Path())) {
                const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
                if (!process) continue;
                TerminateProcess(process, 1);
                WaitForSingleObject(process, 5000);
                CloseHandle(process);
            }
        }
    }
    bool Ready() const { return ready_; }
    std::string Why() const {
        if (!tray_) return "the resident program did not start";
        if (!companionFiles_) return "the 64-bit companion's files are missing (the win64 tree is not built?)";
        return "the 64-bit companion did not start";
    }
    DWORD ProcessId() const { return process_.Id(); }

private:
    // The companion's window, of a process of this folder other than the resident program.
    HWND FindCompanion() const {
        for (DWORD id : pltest::ProcessesInFolder(folder_.Path())) {
            if (id == process_.Id()) continue;
            if (const HWND window = pltest::WaitForProcessWindow(id, L"PLTRAY64", pl::wire::peer::kTray64Title, 0)) return window;
        }
        return nullptr;
    }

    pltest::TestProgramFolder folder_;
    pltest::ChildProcess process_;
    HWND tray_ = nullptr;
    HWND companion_ = nullptr;
    bool companionFiles_ = false;
    bool ready_ = false;
};

// The current user's product key for one test: the check key F2, no first use (which would open the
// sample text at start), and a user id (without one the engine sends no text to the server).
class ProductKey {
public:
    ProductKey() {
        pl::DeleteRegistryTree(HKEY_CURRENT_USER, pl::kProductKey);
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, pl::kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        const DWORD shortcut = VK_F2, firstUse = 0;
        RegSetValueExW(key, L"ShortCutID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&shortcut), sizeof shortcut);
        RegSetValueExW(key, L"IsFirstUse", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&firstUse), sizeof firstUse);
        const wchar_t user[] = L"road-test-user";
        RegSetValueExW(key, pl::kUserIdValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(user), sizeof user);
        RegCloseKey(key);
    }
    ~ProductKey() { pl::DeleteRegistryTree(HKEY_CURRENT_USER, pl::kProductKey); }
};

inline void PressCheckKey() {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_F2;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

}  // namespace roadtest
