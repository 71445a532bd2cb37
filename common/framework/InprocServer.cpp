#include "common/framework/InprocServer.h"

#include "common/framework/Guard.h"
#include "common/framework/Module.h"
#include "common/framework/TypeLibDispatch.h"

namespace pl {

std::vector<RegistryKey> InprocAppIdKeys(const InprocServer& server) {
    // The shared AppID key stays; the entries of this server go.
    std::vector<RegistryKey> keys = {
        {L"AppID", KeyRemoval::Keep, {}},
        {L"AppID\\%APPID%", KeyRemoval::Remove, server.appIdValues},
    };
    if (server.appIdFileName) {
        keys.push_back({L"AppID\\%APPIDFILE%", KeyRemoval::Remove, {RegistryValue::Text(L"AppID", L"%APPID%")}});
    }
    return keys;
}

std::vector<RegistryKey> InprocClassKeys(const InprocClass& inprocClass) {
    const KeyRemoval classKey = inprocClass.classKeyRemoval;
    std::vector<RegistryKey> keys = {
        {L"%PROGID%", KeyRemoval::Remove, {RegistryValue::Default(L"%CLASSNAME%")}},
        {L"%PROGID%\\CLSID", KeyRemoval::Remove, {RegistryValue::Default(L"%CLSID%")}},
        {L"%VERSIONLESSPROGID%", KeyRemoval::Remove, {RegistryValue::Default(L"%CLASSNAME%")}},
        {L"%VERSIONLESSPROGID%\\CLSID", KeyRemoval::Remove, {RegistryValue::Default(L"%CLSID%")}},
        {L"%VERSIONLESSPROGID%\\CurVer", KeyRemoval::Remove, {RegistryValue::Default(L"%PROGID%")}},
        {L"CLSID", KeyRemoval::Keep, {}},
        {L"CLSID\\%CLSID%", classKey, inprocClass.classValues},
        {L"CLSID\\%CLSID%\\ProgID", KeyRemoval::Remove, {RegistryValue::Default(L"%PROGID%")}},
        {L"CLSID\\%CLSID%\\VersionIndependentProgID",
         KeyRemoval::Remove,
         {RegistryValue::Default(L"%VERSIONLESSPROGID%")}},
        {L"CLSID\\%CLSID%\\Programmable", classKey, {}},
        {L"CLSID\\%CLSID%\\InprocServer32",
         KeyRemoval::Remove,
         {RegistryValue::Default(L"%MODULE%"), RegistryValue::Text(L"ThreadingModel", L"Apartment")}},
        {L"CLSID\\%CLSID%\\TypeLib", KeyRemoval::Remove, {RegistryValue::Default(L"%LIBID%")}},
    };
    keys.insert(keys.end(), inprocClass.moreKeys.begin(), inprocClass.moreKeys.end());
    return keys;
}

Registrar InprocRegistrar(const InprocServer& server, const InprocClass* inprocClass) {
    Registrar registrar;
    registrar.SetReplacement(L"MODULE", ThisModulePath());
    registrar.SetReplacement(L"APPID", server.appId);
    if (server.appIdFileName) registrar.SetReplacement(L"APPIDFILE", server.appIdFileName);
    registrar.SetReplacement(L"LIBID", GuidToString(*server.libId));
    if (inprocClass) {
        registrar.SetReplacement(L"CLSID", GuidToString(*inprocClass->clsid));
        registrar.SetReplacement(L"PROGID", inprocClass->progId);
        registrar.SetReplacement(L"VERSIONLESSPROGID", inprocClass->versionlessProgId);
        registrar.SetReplacement(L"CLASSNAME", inprocClass->name);
    }
    return registrar;
}

HRESULT RegisterInprocServer(const InprocServer& server) {
    return GuardCom(L"DllRegisterServer", [&] {
        const SystemLocaleScope locale;
        HRESULT hr = InprocRegistrar(server, nullptr).Register(HKEY_CLASSES_ROOT, InprocAppIdKeys(server));
        for (const InprocClass& inprocClass : server.classes) {
            if (FAILED(hr)) break;
            hr = InprocRegistrar(server, &inprocClass).Register(HKEY_CLASSES_ROOT, InprocClassKeys(inprocClass));
        }
        if (SUCCEEDED(hr)) hr = RegisterModuleTypeLib();
        if (SUCCEEDED(hr) && server.registerLast) hr = server.registerLast();
        return hr;
    });
}

HRESULT UnregisterInprocServer(const InprocServer& server) {
    return GuardCom(L"DllUnregisterServer", [&] {
        const SystemLocaleScope locale;
        std::vector<HRESULT> steps;
        for (const InprocClass& inprocClass : server.classes) {
            steps.push_back(
                InprocRegistrar(server, &inprocClass).Unregister(HKEY_CLASSES_ROOT, InprocClassKeys(inprocClass)));
        }
        steps.push_back(UnregisterModuleTypeLib());
        steps.push_back(InprocRegistrar(server, nullptr).Unregister(HKEY_CLASSES_ROOT, InprocAppIdKeys(server)));
        if (server.unregisterLast) steps.push_back(server.unregisterLast());
        for (HRESULT hr : steps) {
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    });
}

}  // namespace pl
