// Shows one message box in its own process: MessageBoxHelper <caption> <text> <MB_ flags in decimal>.
// The exit code is the message box's answer (0 when it could not be shown).
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 0;
    const UINT flags = static_cast<UINT>(wcstoul(argv[3], nullptr, 10));
    return MessageBoxW(nullptr, argv[2], argv[1], flags);
}
