// The peer of the toolkit's own tests.
//   pltest_peer exit <code>                 ends at once with that exit code
//   pltest_peer send <window> <message>     sends the message to the window (decimal handle), waiting at
//                                           most 10 s for the answer; ends with the answer, or 200 when
//                                           the window did not answer
//   pltest_peer hang                        never ends by itself
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && wcscmp(argv[1], L"exit") == 0) return _wtoi(argv[2]);
    if (argc >= 4 && wcscmp(argv[1], L"send") == 0) {
        const HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(_wcstoui64(argv[2], nullptr, 10)));
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(window, static_cast<UINT>(_wtoi(argv[3])), 0, 0, SMTO_ABORTIFHUNG, 10000, &answer)) {
            return 200;
        }
        return static_cast<int>(answer);
    }
    if (argc >= 2 && wcscmp(argv[1], L"hang") == 0) {
        Sleep(INFINITE);
        return 0;
    }
    return 100;
}
