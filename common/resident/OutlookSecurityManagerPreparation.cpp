// The programs' start-up preparation of the Outlook security manager (OutlookSecurityManager.h), apart
// from the creation and the warnings switch: it registers the component's files, and what that needs
// (the program's folders) must not come into the hook library, which links only the switch.
#include "common/resident/OutlookSecurityManager.h"

#include "common/resident/ResidentFiles.h"
#include "common/services/Log.h"

namespace pl {

const SecurityManagerFiles kSecurityManagerFiles32 = {L"osmax.ocx", L"secman.ocx"};
const SecurityManagerFiles kSecurityManagerFiles64 = {L"osmax64.ocx", L"secman64.dll"};

bool PrepareOutlookSecurityManager(const std::wstring& programFolder, const SecurityManagerFiles& files,
                                   bool* registered) {
    if (registered) *registered = false;
    ComPtr<IDispatch> manager;
    const HRESULT created = CreateOutlookSecurityManager(manager);
    if (SUCCEEDED(created)) return true;
    LogMessage(LogWarning, LogTray,
               L"Failed to create the OutlookSecurityManager with error %#x - trying to reregister it", created);
    for (const wchar_t* file : {files.control, files.library}) {
        const HRESULT hr = RegisterComServerDll(programFolder + file);
        if (FAILED(hr)) {
            LogMessage(LogError, LogTray, L"Failed to register %s with error %#x!", file, hr);
            return false;
        }
    }
    if (registered) *registered = true;
    return false;
}

}  // namespace pl
