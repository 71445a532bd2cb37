#pragma once
// Names the elevated registry service registers, shared by the library and its tests.

#define PL_LIFTWELL_APPID L"{40658340-AB38-4A61-8967-5D6E9C81FA1E}"
#define PL_LIFTWELL_PROGID L"Liftwell.LocalMachineWriter.1"
#define PL_LIFTWELL_VERSIONLESS_PROGID L"Liftwell.LocalMachineWriter"
#define PL_LIFTWELL_FILE L"Liftwell.dll"
// The string the elevation prompt shows as the program's name.
#define PL_LIFTWELL_DISPLAY_NAME_ID 100
