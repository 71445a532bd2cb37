#include "common/resident/OutlookSecurityManager.h"

#include <ole2.h>

#include "common/framework/ComHolders.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"

namespace pl {

const CLSID CLSID_OutlookSecurityManager = {
    0x20E1481B, 0xE285, 0x4ABC, {0xAD, 0xC7, 0xAE, 0x24, 0x84, 0x2B, 0x81, 0xCD}};
const IID IID_IOutlookSecurityManager = {0x0194532A, 0xA99C, 0x4337, {0x93, 0x7E, 0x2A, 0x45, 0x2C, 0x89, 0x57, 0xBE}};


namespace {

HRESULT InvokeByName(IDispatch* object, const wchar_t* name, WORD flags, DISPPARAMS& params, VARIANT* result) {
    if (!object) return E_POINTER;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    EXCEPINFO exception = {};
    UINT badArgument = 0;
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception, &badArgument);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

}  // namespace

HRESULT CreateOutlookSecurityManager(ComPtr<IDispatch>& manager) {
    manager.Reset();
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(CLSID_OutlookSecurityManager, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid());
    if (FAILED(hr)) return hr;
    hr = OleRun(object.Get());
    if (FAILED(hr)) return hr;
    return object->QueryInterface(IID_IOutlookSecurityManager, manager.OutVoid());
}

HRESULT CheckOutlookSecurityManager(IDispatch* manager, LONG kind, LONG* answer) {
    if (!answer) return E_POINTER;
    Variant argument(kind);
    DISPPARAMS params = {&argument.Get(), nullptr, 1, 0};
    Variant result;
    const HRESULT hr = InvokeByName(manager, L"Check", DISPATCH_METHOD, params, result.Out());
    if (FAILED(hr)) return hr;
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, &result.Get(), 0, VT_I4))) return DISP_E_TYPEMISMATCH;
    *answer = V_I4(&number);
    return S_OK;
}

HRESULT SetDisableOOMWarnings(IDispatch* manager, bool disable) {
    Variant value(disable);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&value.Get(), &named, 1, 1};
    return InvokeByName(manager, L"DisableOOMWarnings", DISPATCH_PROPERTYPUT, params, nullptr);
}

OutlookWarningsOff::OutlookWarningsOff() {
    // The user (or an administrator) may keep the component out of Outlook altogether.
    if (!ReadProductFlag(L"UseOLSecurityManager", true)) return;
    ComPtr<IDispatch> manager;
    const HRESULT hr = CreateOutlookSecurityManager(manager);
    if (FAILED(hr)) {
        LogMessage(LogError, LogHook, L"Failed to create OutlookSecurityManager object with error %#x", hr);
        return;
    }
    LONG answer = -1;
    if (FAILED(CheckOutlookSecurityManager(manager.Get(), kOsmObjectModel, &answer)) || answer != kOsmOk) {
        LogMessage(LogWarning, LogHook,
                   L"OutlookSecurityManager->Check returned %d. DisableOOMWarnings(TRUE) was NOT called!",
                   static_cast<int>(answer));
        return;
    }
    SetDisableOOMWarnings(manager.Get(), true);
    manager_ = manager;
}

OutlookWarningsOff::~OutlookWarningsOff() {
    if (manager_) SetDisableOOMWarnings(manager_.Get(), false);
}

}  // namespace pl
