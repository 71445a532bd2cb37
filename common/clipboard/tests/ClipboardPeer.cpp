// Another program on the clipboard, for the clipboard tests:
//   clipboard_peer put-rich                      puts text, HTML, a DIB and a metafile, then ends
//   clipboard_peer hold <opened> <release> <ms>  opens the clipboard, sets the event <opened>, and keeps
//                                                it open until the event <release> is set or <ms> pass
// Exit code 0 on success.

#include <windows.h>

#include <cwchar>

#include "common/clipboard/tests/ClipboardFixtures.h"

namespace {

HWND MakeOwnerWindow() {
    return CreateWindowExW(0, L"STATIC", L"clipboard peer", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

int PutRich() {
    HWND owner = MakeOwnerWindow();
    if (owner == nullptr || !OpenClipboard(owner)) return 2;
    const bool ok = EmptyClipboard() && PutRichFixture();
    CloseClipboard();
    DestroyWindow(owner);
    return ok ? 0 : 3;
}

int Hold(const wchar_t* openedName, const wchar_t* releaseName, DWORD ms) {
    HANDLE opened = OpenEventW(EVENT_MODIFY_STATE, FALSE, openedName);
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, releaseName);
    if (opened == nullptr || release == nullptr) return 2;
    // Opened with a window, as applications do: some systems let two opens without a window coexist.
    HWND window = MakeOwnerWindow();
    if (window == nullptr || !OpenClipboard(window)) return 3;
    SetEvent(opened);
    WaitForSingleObject(release, ms);
    CloseClipboard();
    DestroyWindow(window);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"put-rich") == 0) return PutRich();
    if (argc == 5 && std::wcscmp(argv[1], L"hold") == 0) {
        return Hold(argv[2], argv[3], static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10)));
    }
    return 1;
}
