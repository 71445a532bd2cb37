#pragma once
// What an in-process COM server of this system writes at DllRegisterServer and removes at
// DllUnregisterServer, and the steps in which it does so: its application id, each of its classes with
// the two program ids and the class key (Programmable, an apartment-threaded InprocServer32 of this
// module, the type library), the type library in its own resources, and a last step a server may add
// (the elevated service's proxy/stub code). Registration runs under the system's locale.

#include <windows.h>

#include <vector>

#include "common/framework/Registrar.h"

namespace pl {

// One class of the server. The texts must outlive the registration (string literals).
struct InprocClass {
    const CLSID* clsid;
    const wchar_t* progId;             // "Tarvel.Enrichment.1"
    const wchar_t* versionlessProgId;  // "Tarvel.Enrichment", whose CurVer is progId
    const wchar_t* name;               // the default value of both program ids
    // How the class key and its Programmable key are written: Replace removes them first, so that
    // nothing of an earlier registration stays below them; Remove writes over what is there. Either
    // way they are removed whole at unregistration.
    KeyRemoval classKeyRemoval;
    std::vector<RegistryValue> classValues;  // the class key's own values
    std::vector<RegistryKey> moreKeys;       // written after the class's others (paths may name %CLSID%)
};

struct InprocServer {
    const wchar_t* appId = nullptr;          // "{...}"
    std::vector<RegistryValue> appIdValues;  // of "AppID\%APPID%"
    const wchar_t* appIdFileName = nullptr;  // "AppID\<file name>" names the application id; null: no such key
    const GUID* libId = nullptr;
    std::vector<InprocClass> classes;
    // The server's own last steps, when it has them (in the calling convention of the exports they
    // usually are).
    HRESULT(WINAPI* registerLast)() = nullptr;
    HRESULT(WINAPI* unregisterLast)() = nullptr;
};

// The application id, each class, the type library, then registerLast; the first failure ends the run
// and is the answer.
HRESULT RegisterInprocServer(const InprocServer& server);
// Each class, the type library, the application id, then unregisterLast; every step is tried and the
// first failure is the answer.
HRESULT UnregisterInprocServer(const InprocServer& server);

// The tables the steps write, and the registrar with what they name: %MODULE% (this module's path),
// %APPID%, %APPIDFILE%, %LIBID%, and for a class %CLSID%, %PROGID%, %VERSIONLESSPROGID% and %CLASSNAME%.
std::vector<RegistryKey> InprocAppIdKeys(const InprocServer& server);
std::vector<RegistryKey> InprocClassKeys(const InprocClass& inprocClass);
Registrar InprocRegistrar(const InprocServer& server, const InprocClass* inprocClass);

// The thread runs under the system's default locale while this lives, as the type library's
// registration expects, and under its own again afterwards.
class SystemLocaleScope {
public:
    SystemLocaleScope() : previous_(GetThreadLocale()) { SetThreadLocale(GetSystemDefaultLCID()); }
    ~SystemLocaleScope() { SetThreadLocale(previous_); }
    SystemLocaleScope(const SystemLocaleScope&) = delete;
    SystemLocaleScope& operator=(const SystemLocaleScope&) = delete;

private:
    LCID previous_;
};

}  // namespace pl
