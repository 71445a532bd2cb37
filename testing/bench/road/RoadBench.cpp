// The check hot key's road, timed: F2 in a real Wine Notepad (32-bit) with the resident program's road
// build running against the stand-in language server. Per round, from the key's injection to
//   request: the editor server takes the application's check ("Client connected"), after the manager's
//            trigger key, the hook's capture (copy, select-all, copy: no fixed delay on this path) and
//            the client proxy's connect;
//   page:    the text is in the editor's page ("[scripted writer] text of"), after the engine's server
//            request and the page model's load; the scripted page looks every 20 ms (up to 20 ms of
//            this figure is that pace, not the road).
// The writer closes without saving; the round ends when Notepad has its window and focus back.
// Prints the median, the least and the most of each, in milliseconds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/framework/Registrar.h"
#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "testing/languageserver/win/LanguageServerOnHttp.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/programfolder/ProgramFolder.h"

namespace {

const DWORD kDeadlineMs = 30000;

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Report(const char* what, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    std::printf("%-8s median %7.1f ms   least %7.1f ms   most %7.1f ms   (%u rounds)\n", what,
                values[values.size() / 2], values.front(), values.back(), static_cast<unsigned>(values.size()));
}

struct Search {
    DWORD processId;
    HWND found;
};
BOOL CALLBACK FindNotepad(HWND window, LPARAM context) {
    Search* search = reinterpret_cast<Search*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (processId != search->processId || lstrcmpW(name, L"Notepad") != 0) return TRUE;
    search->found = window;
    return FALSE;
}

bool InFront(HWND window, HWND control) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetForegroundWindow() == window && GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
           info.hwndFocus == control && IsWindowEnabled(window);
}

void SetProductKey() {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, pl::kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const DWORD shortcut = VK_F2, firstUse = 0;
    RegSetValueExW(key, L"ShortCutID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&shortcut), sizeof shortcut);
    RegSetValueExW(key, L"IsFirstUse", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&firstUse), sizeof firstUse);
    const wchar_t user[] = L"road-bench-user";
    RegSetValueExW(key, pl::kUserIdValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(user), sizeof user);
    RegCloseKey(key);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 10;
    LogObserver observer(0);
    pltest::LanguageServerOnHttp server;
    if (!observer.IsRunning() || !server.Start()) {
        std::printf("the log observer or the stand-in server did not start\n");
        return 1;
    }
    SetProductKey();

    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring notepadPath = std::wstring(windows) + L"\\syswow64\\notepad.exe";
    if (GetFileAttributesW(notepadPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        notepadPath = std::wstring(windows) + L"\\system32\\notepad.exe";
    }
    pltest::ChildProcess notepad;
    Search search = {0, nullptr};
    HWND edit = nullptr;
    if (notepad.Start(notepadPath)) {
        search.processId = notepad.Id();
        pltest::PumpUntil(
            [&] {
                search.found = nullptr;
                EnumWindows(&FindNotepad, reinterpret_cast<LPARAM>(&search));
                edit = search.found ? FindWindowExW(search.found, nullptr, L"Edit", nullptr) : nullptr;
                return edit != nullptr;
            },
            kDeadlineMs);
    }
    pltest::TestProgramFolder folder(L"roadbench");
    folder.Add(L"pl_enrichment_scripted.exe", L"PLEnrichment.exe");
    folder.Add(L"Hookwire.dll");
    folder.WriteSettings(L"http://127.0.0.1", server.Port());
    SetEnvironmentVariableW(L"PL_SCRIPTED_WRITER", L"reject");
    pltest::ChildProcess program;
    program.Start(folder.Path() + L"PLEnrichment.exe");
    const HWND tray = pltest::WaitForProcessWindow(program.Id(), nullptr, pl::wire::peer::kTrayTitle, kDeadlineMs);
    if (!edit || !tray || !observer.WaitForMessage(L"[scripted writer] the page has loaded", kDeadlineMs)) {
        std::printf("Notepad or the resident program did not start\n");
        return 1;
    }

    std::vector<double> request, page;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        DWORD_PTR done = 0;
        SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"I recieve teh letters."), SMTO_ABORTIFHUNG,
                            5000, &done);
        SetForegroundWindow(search.found);
        if (!pltest::PumpUntil([&] { return InFront(search.found, edit); }, kDeadlineMs)) {
            ++failed;
            break;
        }
        observer.Clear();
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = VK_F2;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        const double start = Now();
        SendInput(2, keys, sizeof(INPUT));
        double connected = 0, shown = 0;
        const bool ok = pltest::PumpUntil(
            [&] {
                for (const ObservedLogRecord& record : observer.Records()) {
                    if (!connected && record.message.compare(0, 16, L"Client connected") == 0) connected = Now();
                    if (!shown && record.message.compare(0, 25, L"[scripted writer] text of") == 0) shown = Now();
                }
                return connected && shown;
            },
            kDeadlineMs);
        // The writer closes without saving: the round is over when Notepad is the user's again.
        const bool back = ok && observer.WaitForMessage(L"[scripted writer] closes without saving", kDeadlineMs) &&
                          pltest::PumpUntil([&] { return InFront(search.found, edit); }, kDeadlineMs);
        if (!ok || !back) {
            ++failed;
            continue;
        }
        request.push_back(connected - start);
        page.push_back(shown - start);
    }
    std::printf("The check hot key in Wine's Notepad, %d rounds (%d failed):\n", rounds, failed);
    Report("request", request);
    Report("page", page);

    PostMessageW(tray, pl::wire::WM_PL_CLOSE_WINDOW, 0, 0);
    if (!program.WaitForExit(20000)) program.Terminate();
    pl::DeleteRegistryTree(HKEY_CURRENT_USER, pl::kProductKey);
    return failed ? 1 : 0;
}
