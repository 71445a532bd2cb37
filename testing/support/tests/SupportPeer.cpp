// The peer of the toolkit's own tests.
//   pltest_peer exit <code>                 ends at once with that exit code
//   pltest_peer send <window> <message>     sends the message to the window (decimal handle), waiting at
//                                           most 10 s for the answer; ends with the answer, or 200 when
//                                           the window did not answer
//   pltest_peer hang                        never ends by itself
//   pltest_peer value <key> <name>          ends with 1 when HKCU\<key> holds the value, 0 when not
//   pltest_peer file <name>                 ends with 1 when the current folder holds the file, 0 when not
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
    if (argc >= 4 && wcscmp(argv[1], L"value") == 0) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, argv[2], 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
        const bool found = RegQueryValueExW(key, argv[3], nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found ? 1 : 0;
    }
    if (argc >= 3 && wcscmp(argv[1], L"file") == 0) {
        return GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
    }
    if (argc >= 2 && wcscmp(argv[1], L"hang") == 0) {
        Sleep(INFINITE);
        return 0;
    }
    return 100;
}
