#pragma once
// What the engine library writes at DllRegisterServer and removes at DllUnregisterServer.

#include <vector>

#include "common/framework/Registrar.h"

namespace pl {

extern const wchar_t kEngineAppId[];  // the application id, "{...}"

// %MODULE%, %APPID%, %ENRICHMENT%, %GENERICWND% and %LIBID%.
Registrar MakeEngineRegistrar();
std::vector<RegistryKey> EngineAppIdTable();
std::vector<RegistryKey> EnrichmentClassTable();
std::vector<RegistryKey> GenericWindowClassTable();

}  // namespace pl
