#pragma once
// Resource ids of the engine library.

#define IDD_PL_INITIALIZING 105
#define IDC_PL_INITIALIZING_TEXT 1001

// The big icon of the engine's HTML windows (the program's picture).
#define IDI_PL_WINDOW 107
