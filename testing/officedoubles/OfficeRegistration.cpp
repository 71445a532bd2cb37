#include "testing/officedoubles/OfficeRegistration.h"

#include <oleauto.h>

#include "common/framework/TypeLibDispatch.h"

namespace pl::officedouble {

namespace {

bool SetDefault(const std::wstring& path, const std::wstring& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const LONG status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

std::wstring ClsidText(REFCLSID clsid) {
    wchar_t text[64] = {};
    StringFromGUID2(clsid, text, 64);
    return text;
}

}  // namespace

HRESULT ActiveObjectAnnouncement::Announce(const wchar_t* progId, REFCLSID clsid, IUnknown* object) {
    const std::wstring id = ClsidText(clsid);
    if (!SetDefault(std::wstring(progId) + L"\\CLSID", id) || !SetDefault(L"CLSID\\" + id + L"\\ProgID", progId)) {
        return E_ACCESSDENIED;
    }
    HRESULT hr = RegisterModuleTypeLib();
    if (FAILED(hr)) return hr;
    Revoke();
    return RegisterActiveObject(object, clsid, ACTIVEOBJECT_STRONG, &cookie_);
}

void ActiveObjectAnnouncement::Revoke() {
    if (!cookie_) return;
    RevokeActiveObject(cookie_, nullptr);
    cookie_ = 0;
}

}  // namespace pl::officedouble
