#include "engine/EngineRegistration.h"

#include "PLEngine.h"

namespace pl {

const wchar_t kEngineAppId[] = L"{E7EF8154-4EB3-4E97-BF37-0D4614B047C7}";

InprocServer EngineServer() {
    InprocServer server;
    server.appId = kEngineAppId;
    server.appIdValues = {RegistryValue::Default(L"PLEngine")};
    server.appIdFileName = L"PLEngine.DLL";
    server.libId = &LIBID_PLEngineLib;
    server.classes = {
        {&CLSID_Enrichment,
         L"Tarvel.Enrichment.1",
         L"Tarvel.Enrichment",
         L"Enrichment Class",
         KeyRemoval::Replace,
         {RegistryValue::Default(L"Enrichment Class")},
         {}},
        {&CLSID_GenericHtmlWindow,
         L"PLEngine.PLGenericHtmlWnd.1",
         L"PLEngine.PLGenericHtmlWnd",
         L"PLGenericHtmlWnd Class",
         KeyRemoval::Replace,
         {RegistryValue::Default(L"PLGenericHtmlWnd Class"), RegistryValue::Text(L"AppID", L"%APPID%")},
         {}},
    };
    return server;
}

}  // namespace pl
