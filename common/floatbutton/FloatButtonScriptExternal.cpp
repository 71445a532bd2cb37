#include "common/floatbutton/FloatButtonScriptExternal.h"

#include "common/framework/Guard.h"
#include "common/services/Log.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

struct Method {
    const wchar_t* name;
    DISPID id;
};

const Method kMethods[] = {
    {L"CaptionMouseDown", FloatButtonScriptExternal::kCaptionMouseDown},
    {L"DisableFBSession", FloatButtonScriptExternal::kDisableFBSession},
    {L"ShowFBHelp", FloatButtonScriptExternal::kShowFBHelp},
    {L"SimulatePlKey", FloatButtonScriptExternal::kSimulatePlKey},
    {L"SetSize", FloatButtonScriptExternal::kSetSize},
    {L"NotifyMouseOver", FloatButtonScriptExternal::kNotifyMouseOver},
    {L"NotifyMouseOut", FloatButtonScriptExternal::kNotifyMouseOut},
};

// A script number as a 32-bit integer (scripts pass numbers as VT_I4 or VT_R8, by value or reference).
bool IntegerArgument(const VARIANT& argument, LONG& value) {
    VARIANT converted;
    VariantInit(&converted);
    if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&argument), 0, VT_I4))) return false;
    value = V_I4(&converted);
    return true;
}

}  // namespace

STDMETHODIMP FloatButtonScriptExternal::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP FloatButtonScriptExternal::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP FloatButtonScriptExternal::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return GuardCom(L"FloatButtonScriptExternal::GetIDsOfNames", [&]() -> HRESULT {
        if (count != 1 || !names || !names[0] || !ids) return E_UNEXPECTED;
        for (const Method& method : kMethods) {
            if (_wcsicmp(names[0], method.name) == 0) {
                ids[0] = method.id;
                return S_OK;
            }
        }
        // The page's name is text, never a format.
        LogMessage(LogError, LogTray, L"GetIDsOfNames: Property '%s' doesn't exist!", names[0]);
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    });
}

STDMETHODIMP FloatButtonScriptExternal::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                                EXCEPINFO*, UINT*) {
    return GuardCom(L"FloatButtonScriptExternal::Invoke", [&]() -> HRESULT {
        if (result) VariantInit(result);
        const HWND button = buttonWindow_;
        switch (id) {
        case kCaptionMouseDown:
            if (button) TrackWindowWithMouse(button, HTCAPTION);
            return S_OK;
        case kDisableFBSession:
            PostMessageW(button, wire::floatingbutton::WM_PL_FB_DISABLE_SESSION, 0, 0);
            return S_OK;
        case kShowFBHelp:
            SendMessageTimeoutW(button, wire::floatingbutton::WM_PL_FB_SHOW_HELP, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
            return S_OK;
        case kSimulatePlKey:
            PostMessageW(button, wire::floatingbutton::WM_PL_FB_SIMULATE_KEY, 0, 0);
            return S_OK;
        case kSetSize: {
            if (!params || params->cArgs != 2 || !params->rgvarg) return E_INVALIDARG;
            LONG width = 0, height = 0;
            // Arguments come last first.
            if (!IntegerArgument(params->rgvarg[1], width) || !IntegerArgument(params->rgvarg[0], height)) {
                return E_INVALIDARG;
            }
            const LPARAM size = static_cast<LPARAM>((static_cast<DWORD>(height) << 16) | (static_cast<DWORD>(width) & 0xFFFF));
            PostMessageW(button, wire::floatingbutton::WM_PL_FB_SET_SIZE, 0, size);
            return S_OK;
        }
        case kNotifyMouseOver:
            PostMessageW(button, wire::floatingbutton::WM_PL_FB_MOUSE_OVER, 0, 0);
            return S_OK;
        case kNotifyMouseOut:
            PostMessageW(button, wire::floatingbutton::WM_PL_FB_MOUSE_OUT, 0, 0);
            return S_OK;
        default:
            return S_OK;
        }
    });
}

}  // namespace pl
