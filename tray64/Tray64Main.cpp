#include <windows.h>

// The 64-bit companion of the resident program.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return 0; }
