// Registers the test server in the Wine prefix and uses it as a client would: by class id and program
// id, through its vtable and by name through IDispatch.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "TestServer.h"
#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Registrar.h"
#include "testing/comserver/TestServerNames.h"
#include "testing/support/ComServerFixture.h"
#include "testing/support/Narrow.h"

namespace {

using pltest::ClassesKeyExists;
using pltest::ClassesText;
using pltest::Narrow;

const std::wstring kClassKey = L"CLSID\\" + pl::GuidToString(CLSID_TestCalculator);
const std::wstring kTypeLibKey = L"TypeLib\\" + pl::GuidToString(LIBID_PLTestServerLib);
const std::wstring kInterfaceKey = L"Interface\\" + pl::GuidToString(IID_ITestCalculator);

class ComServerTest : public pltest::ComServerTest {
protected:
    ComServerTest() : pltest::ComServerTest(PL_TEST_SERVER_FILE) {}

    pl::ComPtr<ITestCalculator> Create() {
        pl::ComPtr<ITestCalculator> calculator;
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_TestCalculator, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCalculator,
                                         calculator.OutVoid()));
        return calculator;
    }
};

TEST_F(ComServerTest, RegistrationWritesTheClassProgramIdsAndTypeLibrary) {
    EXPECT_EQ(L"TestCalculator Class", ClassesText(kClassKey));
    EXPECT_EQ(PL_TEST_SERVER_APPID, ClassesText(kClassKey, L"AppID"));
    EXPECT_EQ(0, lstrcmpiW(ServerPath().c_str(), ClassesText(kClassKey + L"\\InprocServer32").c_str()))
        << Narrow(ClassesText(kClassKey + L"\\InprocServer32"));
    EXPECT_EQ(L"Apartment", ClassesText(kClassKey + L"\\InprocServer32", L"ThreadingModel"));
    EXPECT_EQ(pl::GuidToString(LIBID_PLTestServerLib), ClassesText(kClassKey + L"\\TypeLib"));
    EXPECT_EQ(PL_TEST_SERVER_PROGID, ClassesText(kClassKey + L"\\ProgID"));
    EXPECT_EQ(PL_TEST_SERVER_VERSIONLESS_PROGID, ClassesText(kClassKey + L"\\VersionIndependentProgID"));
    EXPECT_TRUE(ClassesKeyExists(kClassKey + L"\\Programmable"));
    EXPECT_EQ(PL_TEST_SERVER_PROGID, ClassesText(PL_TEST_SERVER_VERSIONLESS_PROGID L"\\CurVer"));
    EXPECT_EQ(L"PLTestServer", ClassesText(L"AppID\\" PL_TEST_SERVER_APPID));
    EXPECT_EQ(PL_TEST_SERVER_APPID, ClassesText(L"AppID\\" PL_TEST_SERVER_FILE, L"AppID"));
    EXPECT_TRUE(ClassesKeyExists(kTypeLibKey + L"\\1.0"));
    EXPECT_TRUE(ClassesKeyExists(kInterfaceKey));  // the dual interface, registered with its type library

    pl::ComPtr<ITypeLib> library;
    EXPECT_EQ(S_OK, LoadRegTypeLib(LIBID_PLTestServerLib, 1, 0, 0, library.Out()));
}

TEST_F(ComServerTest, CreatedByClassIdAndByProgramIdAndCalledThroughTheVtable) {
    for (const wchar_t* progId : {PL_TEST_SERVER_PROGID, PL_TEST_SERVER_VERSIONLESS_PROGID}) {
        SCOPED_TRACE(Narrow(progId));
        CLSID clsid = CLSID_NULL;
        ASSERT_EQ(S_OK, CLSIDFromProgID(progId, &clsid));
        EXPECT_TRUE(IsEqualCLSID(CLSID_TestCalculator, clsid));
        pl::ComPtr<ITestCalculator> calculator;
        ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCalculator,
                                         calculator.OutVoid()));
        LONG sum = 0;
        EXPECT_EQ(S_OK, calculator->Add(40, 2, &sum));
        EXPECT_EQ(42, sum);
    }

    pl::ComPtr<ITestCalculator> calculator = Create();
    ASSERT_TRUE(calculator);
    // What a vtable caller passes for an omitted optional VARIANT.
    VARIANT omitted;
    V_VT(&omitted) = VT_ERROR;
    V_ERROR(&omitted) = DISP_E_PARAMNOTFOUND;
    pl::Bstr name(L"Ada"), text;
    EXPECT_EQ(S_OK, calculator->Greet(name.Get(), omitted, text.Out()));
    EXPECT_EQ(L"Hello, Ada", text.ToString());
    pl::Variant greeting(L"Hi");
    EXPECT_EQ(S_OK, calculator->Greet(name.Get(), greeting.Get(), text.Out()));
    EXPECT_EQ(L"Hi, Ada", text.ToString());
    __int64 next = 0;
    EXPECT_EQ(S_OK, calculator->NextHandle(0x1234567800000000LL, &next));
    EXPECT_EQ(0x1234567800000001LL, next);

    pl::ComPtr<IDispatch> dispatch;
    EXPECT_EQ(S_OK, calculator.As(dispatch));
    EXPECT_TRUE(pl::IsSameObject(calculator.Get(), dispatch.Get()));
}

class DispatchCall {
public:
    explicit DispatchCall(IDispatch* dispatch) : dispatch_(dispatch) {}

    DISPID IdOf(const wchar_t* name, HRESULT* result = nullptr) {
        DISPID id = DISPID_UNKNOWN;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        const HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (result) *result = hr;
        return id;
    }
    // Arguments in the caller's order (Invoke wants them last to first).
    HRESULT Call(const wchar_t* name, std::initializer_list<const pl::Variant*> arguments, pl::Variant& result,
                 WORD flags = DISPATCH_METHOD) {
        HRESULT hr = S_OK;
        const DISPID id = IdOf(name, &hr);
        if (FAILED(hr)) return hr;
        std::vector<VARIANT> reversed;
        for (auto it = arguments.end(); it != arguments.begin();) reversed.push_back((*--it)->Get());
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        if (flags == DISPATCH_PROPERTYPUT) {
            params.rgdispidNamedArgs = &named;
            params.cNamedArgs = 1;
        }
        EXCEPINFO exception = {};
        UINT argumentError = 0;
        hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                               flags == DISPATCH_PROPERTYPUT ? nullptr : result.Out(), &exception, &argumentError);
        if (hr == DISP_E_EXCEPTION) {
            // A failed method comes back as an exception that carries its HRESULT.
            hr = exception.scode;
            SysFreeString(exception.bstrSource);
            SysFreeString(exception.bstrDescription);
            SysFreeString(exception.bstrHelpFile);
        }
        return hr;
    }

private:
    IDispatch* dispatch_;
};

TEST_F(ComServerTest, CalledByNameThroughIDispatchWithAndWithoutOptionalArguments) {
    pl::ComPtr<ITestCalculator> calculator = Create();
    ASSERT_TRUE(calculator);
    pl::ComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, calculator.As(dispatch));
    DispatchCall call(dispatch.Get());
    pl::Variant result;

    EXPECT_EQ(1, call.IdOf(L"Add"));
    EXPECT_EQ(3, call.IdOf(L"scale"));  // names are matched without regard to case
    HRESULT hr = S_OK;
    call.IdOf(L"NoSuchMethod", &hr);
    EXPECT_EQ(DISP_E_UNKNOWNNAME, hr);

    const pl::Variant forty(40L), two(2L), ada(L"Ada"), hi(L"Hi"), seven(7L);
    ASSERT_EQ(S_OK, call.Call(L"Add", {&forty, &two}, result));
    EXPECT_EQ(VT_I4, result.Type());
    EXPECT_EQ(42, V_I4(&result.Get()));

    ASSERT_EQ(S_OK, call.Call(L"Greet", {&ada}, result));
    ASSERT_EQ(VT_BSTR, result.Type());
    EXPECT_STREQ(L"Hello, Ada", V_BSTR(&result.Get()));
    ASSERT_EQ(S_OK, call.Call(L"Greet", {&ada, &hi}, result));
    EXPECT_STREQ(L"Hi, Ada", V_BSTR(&result.Get()));

    ASSERT_EQ(S_OK, call.Call(L"Scale", {&seven}, result));  // the declared default factor 10
    EXPECT_EQ(70, V_I4(&result.Get()));
    ASSERT_EQ(S_OK, call.Call(L"Scale", {&seven, &two}, result));
    EXPECT_EQ(14, V_I4(&result.Get()));

    // A required argument cannot be left out; text that reads as a number is converted.
    hr = call.Call(L"Add", {&forty}, result);
    EXPECT_TRUE(hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL) << std::hex << hr;
    const pl::Variant textTwo(L"2");
    ASSERT_EQ(S_OK, call.Call(L"Add", {&forty, &textTwo}, result));
    EXPECT_EQ(42, V_I4(&result.Get()));

    const pl::Variant label(L"calculator");
    EXPECT_EQ(S_OK, call.Call(L"Label", {&label}, result, DISPATCH_PROPERTYPUT));
    ASSERT_EQ(S_OK, call.Call(L"Label", {}, result, DISPATCH_PROPERTYGET));
    EXPECT_STREQ(L"calculator", V_BSTR(&result.Get()));

    pl::Variant handle;
    V_VT(handle.Out()) = VT_I8;
    V_I8(&handle.Get()) = 0x00000001FFFFFFFFLL;
    ASSERT_EQ(S_OK, call.Call(L"NextHandle", {&handle}, result));
    ASSERT_EQ(VT_I8, result.Type());
    EXPECT_EQ(0x0000000200000000LL, V_I8(&result.Get()));

    pl::ComPtr<ITypeInfo> info;
    ASSERT_EQ(S_OK, dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Out()));
    pl::Bstr typeName;
    ASSERT_EQ(S_OK, info->GetDocumentation(MEMBERID_NIL, typeName.Out(), nullptr, nullptr, nullptr));
    EXPECT_EQ(L"ITestCalculator", typeName.ToString());
    EXPECT_EQ(DISP_E_BADINDEX, dispatch->GetTypeInfo(1, LOCALE_USER_DEFAULT, info.Out()));
}

TEST_F(ComServerTest, ExceptionsInsideMethodsBecomeFailureResults) {
    pl::ComPtr<ITestCalculator> calculator = Create();
    ASSERT_TRUE(calculator);
    EXPECT_EQ(E_UNEXPECTED, calculator->Fail(1));
    EXPECT_EQ(E_OUTOFMEMORY, calculator->Fail(2));
    EXPECT_EQ(S_OK, calculator->Fail(0));

    pl::ComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, calculator.As(dispatch));
    DispatchCall call(dispatch.Get());
    const pl::Variant one(1L);
    pl::Variant result;
    EXPECT_EQ(E_UNEXPECTED, call.Call(L"Fail", {&one}, result));
}

TEST_F(ComServerTest, ModuleCanUnloadOnlyAfterTheLastObjectIsReleased) {
    EXPECT_EQ(S_OK, CanUnloadNow());
    pl::ComPtr<ITestCalculator> calculator = Create();
    ASSERT_TRUE(calculator);
    EXPECT_EQ(S_FALSE, CanUnloadNow());
    pl::ComPtr<IDispatch> second;
    ASSERT_EQ(S_OK, calculator.As(second));
    calculator.Reset();
    EXPECT_EQ(S_FALSE, CanUnloadNow());
    second.Reset();
    EXPECT_EQ(S_OK, CanUnloadNow());
}

TEST_F(ComServerTest, ClassObjectLookup) {
    pl::ComPtr<IClassFactory> factory;
    EXPECT_EQ(S_OK, Exports().getClassObject(CLSID_TestCalculator, IID_IClassFactory, factory.OutVoid()));
    EXPECT_TRUE(factory);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, Exports().getClassObject(LIBID_PLTestServerLib, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_INVALIDARG, Exports().getClassObject(CLSID_TestCalculator, IID_IClassFactory, nullptr));
}

TEST_F(ComServerTest, UnregistrationRemovesWhatRegistrationOwnedAndKeepsSharedKeys) {
    // Keys of other servers beside ours, under the parents that are never removed.
    const std::wstring otherClass = L"CLSID\\{6B0D3C49-8E5A-4F0B-9C1D-2E3F4A5B6C7D}";
    const std::wstring otherAppId = L"AppID\\{6B0D3C49-8E5A-4F0B-9C1D-2E3F4A5B6C7D}";
    for (const std::wstring& path : {otherClass, otherAppId}) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                                 &key, nullptr));
        RegCloseKey(key);
    }

    ASSERT_EQ(S_OK, Exports().unregisterServer());
    EXPECT_FALSE(ClassesKeyExists(kClassKey));
    EXPECT_FALSE(ClassesKeyExists(PL_TEST_SERVER_PROGID));
    EXPECT_FALSE(ClassesKeyExists(PL_TEST_SERVER_VERSIONLESS_PROGID));
    EXPECT_FALSE(ClassesKeyExists(L"AppID\\" PL_TEST_SERVER_APPID));
    EXPECT_FALSE(ClassesKeyExists(L"AppID\\" PL_TEST_SERVER_FILE));
    EXPECT_FALSE(ClassesKeyExists(kTypeLibKey));
    EXPECT_FALSE(ClassesKeyExists(kInterfaceKey));
    EXPECT_TRUE(ClassesKeyExists(otherClass));
    EXPECT_TRUE(ClassesKeyExists(otherAppId));

    CLSID clsid = CLSID_NULL;
    EXPECT_NE(S_OK, CLSIDFromProgID(PL_TEST_SERVER_PROGID, &clsid));
    pl::ComPtr<ITestCalculator> calculator;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_TestCalculator, nullptr, CLSCTX_INPROC_SERVER,
                                                    IID_ITestCalculator, calculator.OutVoid()));
    // Unregistering what is not registered is no failure.
    EXPECT_EQ(S_OK, Exports().unregisterServer());

    pl::DeleteRegistryTree(HKEY_CLASSES_ROOT, otherClass);
    pl::DeleteRegistryTree(HKEY_CLASSES_ROOT, otherAppId);
}

}  // namespace
