// An in-process automation server built on the framework, registered and called by the tests the way
// the system's own servers are.
#include <windows.h>
#include <ole2.h>

#include <stdexcept>
#include <vector>

#include "TestServer.h"
#include "common/framework/ClassFactory.h"
#include "common/framework/ComHolders.h"
#include "common/framework/ComObject.h"
#include "common/framework/Module.h"
#include "common/framework/Registrar.h"
#include "common/framework/TypeLibDispatch.h"
#include "testing/comserver/TestServerNames.h"

namespace {

class TestCalculator : public pl::ComObject<TestCalculator, pl::TypeLibDispatch<ITestCalculator>> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<TestCalculator, ITestCalculator>(IID_ITestCalculator),
        pl::InterfaceEntryOf<TestCalculator, ITestCalculator>(IID_IDispatch),
    };

    STDMETHODIMP Add(LONG first, LONG second, LONG* sum) override {
        if (!sum) return E_POINTER;
        *sum = first + second;
        return S_OK;
    }

    STDMETHODIMP Greet(BSTR name, VARIANT greeting, BSTR* text) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        return pl::GuardCom(L"TestCalculator::Greet", [&]() -> HRESULT {
            // An omitted optional argument arrives as VT_ERROR with DISP_E_PARAMNOTFOUND.
            std::wstring result = V_VT(&greeting) == VT_BSTR && V_BSTR(&greeting) ? V_BSTR(&greeting) : L"Hello";
            result += L", ";
            result += name ? name : L"";
            pl::Bstr answer(result);
            if (answer.IsNull()) return E_OUTOFMEMORY;
            *text = answer.Detach();
            return S_OK;
        });
    }

    STDMETHODIMP Scale(LONG value, LONG factor, LONG* result) override {
        if (!result) return E_POINTER;
        *result = value * factor;
        return S_OK;
    }

    STDMETHODIMP get_Label(BSTR* label) override {
        if (!label) return E_POINTER;
        *label = label_.Copy().Detach();
        return S_OK;
    }

    STDMETHODIMP put_Label(BSTR label) override {
        label_ = pl::Bstr(label, label ? SysStringLen(label) : 0);
        return S_OK;
    }

    STDMETHODIMP NextHandle(__int64 handle, __int64* next) override {
        if (!next) return E_POINTER;
        *next = handle + 1;
        return S_OK;
    }

    STDMETHODIMP Fail(LONG how) override {
        return pl::GuardCom(L"TestCalculator::Fail", [&]() -> HRESULT {
            if (how == 1) throw std::runtime_error("requested failure");
            if (how == 2) throw std::bad_alloc();
            return S_OK;
        });
    }

private:
    pl::Bstr label_;
};

const pl::ClassEntry kClasses[] = {
    {&CLSID_TestCalculator, &pl::CreateComInstance<TestCalculator>},
};

// The application id's own key goes; the shared AppID key stays.
std::vector<pl::RegistryKey> AppIdTable() {
    using pl::KeyRemoval;
    using pl::RegistryValue;
    return {
        {L"AppID", KeyRemoval::Keep, {}},
        {L"AppID\\%APPID%", KeyRemoval::Remove, {RegistryValue::Default(L"PLTestServer")}},
        {L"AppID\\" PL_TEST_SERVER_FILE, KeyRemoval::Remove, {RegistryValue::Text(L"AppID", L"%APPID%")}},
    };
}

std::vector<pl::RegistryKey> ClassTable() {
    using pl::KeyRemoval;
    using pl::RegistryValue;
    return {
        {PL_TEST_SERVER_PROGID, KeyRemoval::Remove, {RegistryValue::Default(L"TestCalculator Class")}},
        {PL_TEST_SERVER_PROGID L"\\CLSID", KeyRemoval::Remove, {RegistryValue::Default(L"%CLSID%")}},
        {PL_TEST_SERVER_VERSIONLESS_PROGID, KeyRemoval::Remove, {RegistryValue::Default(L"TestCalculator Class")}},
        {PL_TEST_SERVER_VERSIONLESS_PROGID L"\\CLSID", KeyRemoval::Remove, {RegistryValue::Default(L"%CLSID%")}},
        {PL_TEST_SERVER_VERSIONLESS_PROGID L"\\CurVer", KeyRemoval::Remove, {RegistryValue::Default(PL_TEST_SERVER_PROGID)}},
        {L"CLSID", KeyRemoval::Keep, {}},
        {L"CLSID\\%CLSID%", KeyRemoval::Replace,
         {RegistryValue::Default(L"TestCalculator Class"), RegistryValue::Text(L"AppID", L"%APPID%")}},
        {L"CLSID\\%CLSID%\\ProgID", KeyRemoval::Remove, {RegistryValue::Default(PL_TEST_SERVER_PROGID)}},
        {L"CLSID\\%CLSID%\\VersionIndependentProgID", KeyRemoval::Remove,
         {RegistryValue::Default(PL_TEST_SERVER_VERSIONLESS_PROGID)}},
        {L"CLSID\\%CLSID%\\Programmable", KeyRemoval::Replace, {}},
        {L"CLSID\\%CLSID%\\InprocServer32", KeyRemoval::Remove,
         {RegistryValue::Default(L"%MODULE%"), RegistryValue::Text(L"ThreadingModel", L"Apartment")}},
        {L"CLSID\\%CLSID%\\TypeLib", KeyRemoval::Remove, {RegistryValue::Default(L"%LIBID%")}},
    };
}

pl::Registrar MakeRegistrar() {
    pl::Registrar registrar;
    registrar.SetReplacement(L"MODULE", pl::ThisModulePath());
    registrar.SetReplacement(L"APPID", PL_TEST_SERVER_APPID);
    registrar.SetReplacement(L"CLSID", pl::GuidToString(CLSID_TestCalculator));
    registrar.SetReplacement(L"LIBID", pl::GuidToString(LIBID_PLTestServerLib));
    return registrar;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

STDAPI DllCanUnloadNow() { return pl::ComModule::CanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    return pl::GetClassObjectFromTable(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, iid, out);
}

STDAPI DllRegisterServer() {
    return pl::GuardCom(L"DllRegisterServer", [] {
        const pl::Registrar registrar = MakeRegistrar();
        HRESULT hr = registrar.Register(HKEY_CLASSES_ROOT, AppIdTable());
        if (SUCCEEDED(hr)) hr = registrar.Register(HKEY_CLASSES_ROOT, ClassTable());
        if (SUCCEEDED(hr)) hr = pl::RegisterModuleTypeLib();
        return hr;
    });
}

STDAPI DllUnregisterServer() {
    return pl::GuardCom(L"DllUnregisterServer", [] {
        const pl::Registrar registrar = MakeRegistrar();
        HRESULT hr = registrar.Unregister(HKEY_CLASSES_ROOT, ClassTable());
        const HRESULT typeLib = pl::UnregisterModuleTypeLib();
        const HRESULT appId = registrar.Unregister(HKEY_CLASSES_ROOT, AppIdTable());
        if (SUCCEEDED(hr)) hr = typeLib;
        if (SUCCEEDED(hr)) hr = appId;
        return hr;
    });
}
