#include "engine/EngineRegistration.h"

#include "PLEngine.h"
#include "common/framework/Module.h"

namespace pl {

const wchar_t kEngineAppId[] = L"{E7EF8154-4EB3-4E97-BF37-0D4614B047C7}";

namespace {

// One class: its two program ids, and its class key with what lies below it. The class key is replaced
// whole at registration and removed whole at unregistration; CLSID itself always stays. The arguments
// are string literals, so the table's texts live as long as the module.
#define PL_ENGINE_CLASS_TABLE(progId, versionlessProgId, description, clsid, classValues)                     \
    std::vector<RegistryKey> {                                                                                 \
        {progId, KeyRemoval::Remove, {RegistryValue::Default(description)}},                                   \
        {progId L"\\CLSID", KeyRemoval::Remove, {RegistryValue::Default(clsid)}},                               \
        {versionlessProgId, KeyRemoval::Remove, {RegistryValue::Default(description)}},                        \
        {versionlessProgId L"\\CLSID", KeyRemoval::Remove, {RegistryValue::Default(clsid)}},                    \
        {versionlessProgId L"\\CurVer", KeyRemoval::Remove, {RegistryValue::Default(progId)}},                  \
        {L"CLSID", KeyRemoval::Keep, {}},                                                                      \
        {L"CLSID\\" clsid, KeyRemoval::Replace, classValues},                                                  \
        {L"CLSID\\" clsid L"\\ProgID", KeyRemoval::Remove, {RegistryValue::Default(progId)}},                   \
        {L"CLSID\\" clsid L"\\VersionIndependentProgID", KeyRemoval::Remove,                                  \
         {RegistryValue::Default(versionlessProgId)}},                                                         \
        {L"CLSID\\" clsid L"\\Programmable", KeyRemoval::Replace, {}},                                        \
        {L"CLSID\\" clsid L"\\InprocServer32", KeyRemoval::Remove,                                            \
         {RegistryValue::Default(L"%MODULE%"), RegistryValue::Text(L"ThreadingModel", L"Apartment")}},         \
        {L"CLSID\\" clsid L"\\TypeLib", KeyRemoval::Remove, {RegistryValue::Default(L"%LIBID%")}},             \
    }

}  // namespace

Registrar MakeEngineRegistrar() {
    Registrar registrar;
    registrar.SetReplacement(L"MODULE", ThisModulePath());
    registrar.SetReplacement(L"APPID", kEngineAppId);
    registrar.SetReplacement(L"ENRICHMENT", GuidToString(CLSID_Enrichment));
    registrar.SetReplacement(L"GENERICWND", GuidToString(CLSID_GenericHtmlWindow));
    registrar.SetReplacement(L"LIBID", GuidToString(LIBID_PLEngineLib));
    return registrar;
}

std::vector<RegistryKey> EngineAppIdTable() {
    return {
        {L"AppID", KeyRemoval::Keep, {}},
        {L"AppID\\%APPID%", KeyRemoval::Remove, {RegistryValue::Default(L"PLEngine")}},
        {L"AppID\\PLEngine.DLL", KeyRemoval::Remove, {RegistryValue::Text(L"AppID", L"%APPID%")}},
    };
}

std::vector<RegistryKey> EnrichmentClassTable() {
    return PL_ENGINE_CLASS_TABLE(L"Tarvel.Enrichment.1", L"Tarvel.Enrichment", L"Enrichment Class", L"%ENRICHMENT%",
                                 (std::vector<RegistryValue>{RegistryValue::Default(L"Enrichment Class")}));
}

std::vector<RegistryKey> GenericWindowClassTable() {
    return PL_ENGINE_CLASS_TABLE(L"PLEngine.PLGenericHtmlWnd.1", L"PLEngine.PLGenericHtmlWnd", L"PLGenericHtmlWnd Class",
                                 L"%GENERICWND%",
                                 (std::vector<RegistryValue>{RegistryValue::Default(L"PLGenericHtmlWnd Class"),
                                                             RegistryValue::Text(L"AppID", L"%APPID%")}));
}

}  // namespace pl
