#include "tray64/SecurityManager64.h"

#include "common/resident/OutlookSecurityManager.h"
#include "common/resident/ResidentFiles.h"
#include "common/services/Log.h"

namespace pl {

bool RegisterOutlookSecurityManager(const std::wstring& programFolder) {
    ComPtr<IDispatch> manager;
    HRESULT hr = CreateOutlookSecurityManager(manager);
    if (SUCCEEDED(hr)) return true;
    LogMessage(LogWarning, LogTray,
               L"Failed to create the OutlookSecurityManager with error %#x - trying to reregister it",
               static_cast<unsigned>(hr));
    // The record names the 32-bit control's file for the 64-bit one too: the texts are the same for both.
    hr = RegisterComServerDll(programFolder + kSecurityManagerFiles64.control);
    if (FAILED(hr)) {
        LogMessage(LogError, LogTray, L"Failed to register osmax.ocx with error %#x!", static_cast<unsigned>(hr));
        return false;
    }
    hr = RegisterComServerDll(programFolder + kSecurityManagerFiles64.library);
    if (FAILED(hr)) {
        LogMessage(LogError, LogTray, L"Failed to register secman64.dll with error %#x!", static_cast<unsigned>(hr));
        return false;
    }
    hr = CreateOutlookSecurityManager(manager);
    if (FAILED(hr)) {
        LogMessage(LogError, LogTray,
                   L"Failed to create the OutlookSecurityManager with error %#x even after registration",
                   static_cast<unsigned>(hr));
        return false;
    }
    return true;
}

}  // namespace pl
