#pragma once
// Resource ids of the engine library.

#define IDD_PL_INITIALIZING 105
#define IDC_PL_INITIALIZING_TEXT 1001
