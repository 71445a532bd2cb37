#pragma once
// The outside Outlook security manager (osmax.ocx with secman.ocx for 32-bit Outlook, osmax64.ocx with
// secman64.dll for 64-bit Outlook, beside the programs): it switches Outlook's object-model prompts off
// while the system reads mail text through Outlook and Word. It is called late-bound, by name, as an
// automation object: Check(kind) and the property DisableOOMWarnings.

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "common/framework/ComPtr.h"

namespace pl {

extern const CLSID CLSID_OutlookSecurityManager;  // {20E1481B-E285-4ABC-ADC7-AE24842B81CD}
extern const IID IID_IOutlookSecurityManager;     // {0194532A-A99C-4337-937E-2A452C8957BE}

const LONG kOsmObjectModel = 0;  // Check's kind: the object model
const LONG kOsmOk = 0;           // Check's answer the callers rely on

// The creation every caller makes: CoCreateInstance (no outer object, CLSCTX_ALL, IUnknown), OleRun,
// QueryInterface for the manager's interface, release of the IUnknown.
HRESULT CreateOutlookSecurityManager(ComPtr<IDispatch>& manager);

// Check(kind) -> the component's answer in *answer.
HRESULT CheckOutlookSecurityManager(IDispatch* manager, LONG kind, LONG* answer);
// The property DisableOOMWarnings.
HRESULT SetDisableOOMWarnings(IDispatch* manager, bool disable);

// Outlook's object-model warnings off for the life of the object (the hook library's calls into Outlook
// and Word): creation, Check that must answer osmOK, then DisableOOMWarnings TRUE; at the end FALSE and
// the release. A failed creation or another answer is logged (HOOK) and leaves nothing switched. With
// the product key's "UseOLSecurityManager" 0 nothing is created at all.
class OutlookWarningsOff {
public:
    OutlookWarningsOff();
    ~OutlookWarningsOff();
    OutlookWarningsOff(const OutlookWarningsOff&) = delete;
    OutlookWarningsOff& operator=(const OutlookWarningsOff&) = delete;

    bool Active() const { return static_cast<bool>(manager_); }

private:
    ComPtr<IDispatch> manager_;
};

// The two files of one bitness, the control first.
struct SecurityManagerFiles {
    const wchar_t* control;
    const wchar_t* library;
};
extern const SecurityManagerFiles kSecurityManagerFiles32;  // "osmax.ocx", "secman.ocx"
extern const SecurityManagerFiles kSecurityManagerFiles64;  // "osmax64.ocx", "secman64.dll"

// The programs' preparation at start-up (TRAY log records): one creation, released at once; true when it
// worked. When it fails, both files are registered from programFolder (ending with a backslash), the
// control first; the first failure is logged and ends the registration. *registered (optional) tells
// whether both registrations succeeded.
bool PrepareOutlookSecurityManager(const std::wstring& programFolder, const SecurityManagerFiles& files,
                                   bool* registered = nullptr);

}  // namespace pl
