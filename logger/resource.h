#pragma once
// Resource identifiers of the log viewer.

#define IDS_APP_TITLE 103
#define IDS_WINDOW_CLASS 109
#define IDD_ABOUTBOX 103
#define IDI_LOGGER 107
#define IDI_SMALL 108
#define IDC_LOGGER 109  // menu and accelerator table

#define IDM_ABOUT 104
#define IDM_DELETE_ALL 105
#define IDM_EXIT 106
#define IDM_ALWAYS_ON_TOP 32771
#define IDM_SHOW_LOG_ON_EXIT 32772
