// A library that imports a function Windows XP lacks, so the import check can be seen to fail.
#include <windows.h>

extern "C" __declspec(dllimport) BOOL WINAPI ChangeWindowMessageFilter(UINT message, DWORD flag);

extern "C" __declspec(dllexport) BOOL AdmitMessage(UINT message) {
    return ChangeWindowMessageFilter(message, 1);
}
