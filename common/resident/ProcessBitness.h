#pragma once
// 64-bit detection for a 32-bit program: whether a process runs under WOW64, and whether a window
// belongs to a 64-bit process (which the 32-bit hook library cannot serve).

#include <windows.h>

namespace pl {

// IsWow64Process for the process (null: this one), looked up at run time; false when the function does
// not exist or cannot answer.
bool IsProcessWow64(HANDLE process);

// True when this process runs under WOW64 and the window's process does not: a 64-bit process seen from
// the 32-bit resident program. False on 32-bit Windows, for windows of 32-bit processes, and when the
// window's process cannot be asked at all. The window's thread id goes to *threadId in every case.
// A process that grants this caller only the limited query right (an elevated application, seen from a
// program that is not) is asked with that right.
bool IsWindowIn64BitProcess(HWND window, DWORD* threadId = nullptr);

}  // namespace pl
