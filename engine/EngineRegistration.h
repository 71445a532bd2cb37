#pragma once
// What the engine library writes at DllRegisterServer and removes at DllUnregisterServer.

#include "common/framework/InprocServer.h"

namespace pl {

extern const wchar_t kEngineAppId[];  // the application id, "{...}"

// The application id with "AppID\PLEngine.DLL", and the classes Enrichment and PLGenericHtmlWnd.
InprocServer EngineServer();

}  // namespace pl
