#pragma once
// Resource ids of PLEnrichment.exe (the numbers are fixed: tests and the shutdown dialog's callers know
// them).

#define IDI_TRAY 107
#define IDI_BUSY_FIRST 138  // 138 to 147: the busy animation's frames
#define IDI_BUSY_LAST 147

#define IDB_MENU_TEMPLATES 130
#define IDB_MENU_DICTIONARY 131
#define IDB_MENU_HELP 132
#define IDB_MENU_WELCOME 133
#define IDB_MENU_SETTINGS 134

#define IDD_CLOSE_APP 135
#define IDC_LOAD_ON_STARTUP 1033
#define IDC_CLOSE_APP_TEXT 1034
