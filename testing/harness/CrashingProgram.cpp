// Writes through a null pointer: the crash that the harness test expects to end the process at once.
#include <windows.h>

int main() {
    SetErrorMode(0);  // the default error mode: Wine's unhandled-exception path decides what happens
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
