// An in-process automation server built on the framework, registered and called by the tests the way
// the system's own servers are.
#include <windows.h>
#include <ole2.h>

#include <stdexcept>

#include "TestServer.h"
#include "common/framework/ClassFactory.h"
#include "common/framework/ComHolders.h"
#include "common/framework/ComObject.h"
#include "common/framework/Guard.h"
#include "common/framework/InprocServer.h"
#include "common/framework/Module.h"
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

pl::InprocServer TestServer() {
    using pl::KeyRemoval;
    using pl::RegistryValue;
    pl::InprocServer server;
    server.appId = PL_TEST_SERVER_APPID;
    server.appIdValues = {RegistryValue::Default(L"PLTestServer")};
    server.appIdFileName = PL_TEST_SERVER_FILE;
    server.libId = &LIBID_PLTestServerLib;
    server.classes = {
        {&CLSID_TestCalculator,
         PL_TEST_SERVER_PROGID,
         PL_TEST_SERVER_VERSIONLESS_PROGID,
         L"TestCalculator Class",
         KeyRemoval::Replace,
         {RegistryValue::Default(L"TestCalculator Class"), RegistryValue::Text(L"AppID", L"%APPID%")},
         {}},
    };
    return server;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

STDAPI DllCanUnloadNow() { return pl::ComModule::CanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    return pl::GuardCom(L"DllGetClassObject", [&] {
        return pl::GetClassObjectFromTable(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, iid, out);
    });
}

STDAPI DllRegisterServer() { return pl::RegisterInprocServer(TestServer()); }

STDAPI DllUnregisterServer() { return pl::UnregisterInprocServer(TestServer()); }
