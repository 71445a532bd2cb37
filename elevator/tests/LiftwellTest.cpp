// Registers the elevated registry service in the Wine prefix and uses it as a client would: created by
// class id and program id, called by name through IDispatch, in process and in the system's surrogate
// process through the library's own proxy/stub. Elevation itself cannot happen here: the instance runs
// with the test's own rights, which under Wine include writing the machine's registry.
#include <windows.h>
#include <ole2.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Liftwell.h"
#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Registrar.h"
#include "elevator/LiftwellNames.h"
#include "testing/support/ComServerFixture.h"
#include "testing/support/Narrow.h"

namespace {

const wchar_t kProductKey[] = L"SOFTWARE\\Penlark";
const wchar_t kTestKey[] = L"SOFTWARE\\Penlark\\LiftwellTest";
// A key beside the product's whose name starts like it: the writer must never reach it.
const wchar_t kNeighbourKey[] = L"SOFTWARE\\PenlarkX";

const std::wstring kClassKey = L"CLSID\\" + pl::GuidToString(CLSID_LocalMachineWriter);
const std::wstring kInterfaceKey = L"Interface\\" + pl::GuidToString(IID_ILocalMachineWriter);
const std::wstring kTypeLibKey = L"TypeLib\\" + pl::GuidToString(LIBID_LiftwellLib);
const std::wstring kAppIdKey = L"AppID\\" PL_LIFTWELL_APPID;

using pltest::Narrow;

bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

struct StoredValue {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;

    std::wstring Text() const {
        if (!present || type != REG_SZ) return L"<no text>";
        std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        if (!text.empty() && text.back() == L'\0') text.pop_back();
        return text;
    }
    DWORD Number() const {
        DWORD number = 0xDEADBEEF;
        if (present && type == REG_DWORD && bytes.size() == sizeof number) memcpy(&number, bytes.data(), sizeof number);
        return number;
    }
};

StoredValue ReadValue(HKEY root, const std::wstring& path, const wchar_t* name) {
    StoredValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &bytes) == ERROR_SUCCESS) {
        value.bytes.resize(bytes);
        value.present = RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &bytes) == ERROR_SUCCESS;
        value.bytes.resize(bytes);
    }
    RegCloseKey(key);
    return value;
}

bool CreateKey(const wchar_t* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// The running processes of the system's COM surrogate.
std::vector<DWORD> SurrogateProcesses() {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, L"dllhost.exe") == 0) ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

bool ProcessHasModule(DWORD process, const wchar_t* moduleName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && !found; more = Module32NextW(snapshot, &entry)) {
        found = lstrcmpiW(entry.szModule, moduleName) == 0;
    }
    CloseHandle(snapshot);
    return found;
}

// The surrogate outlives its last object for a while (Wine's never ends by itself); the test ends the
// one it started, so that nothing of it outlives the test.
class StartedSurrogates {
public:
    StartedSurrogates() : before_(SurrogateProcesses()) {}
    ~StartedSurrogates() {
        for (DWORD id : Started()) {
            HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
            if (!process) continue;
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
    }
    StartedSurrogates(const StartedSurrogates&) = delete;
    StartedSurrogates& operator=(const StartedSurrogates&) = delete;

    std::vector<DWORD> Started() const {
        std::vector<DWORD> started;
        for (DWORD id : SurrogateProcesses()) {
            if (std::find(before_.begin(), before_.end(), id) == before_.end()) started.push_back(id);
        }
        return started;
    }

private:
    std::vector<DWORD> before_;
};

// Calls a method by name, as a script would; a method's failure comes back as its HRESULT.
HRESULT CallByName(IDispatch* dispatch, const wchar_t* name, std::initializer_list<const VARIANT*> arguments) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    std::vector<VARIANT> reversed;  // Invoke takes the arguments last to first
    for (auto it = arguments.end(); it != arguments.begin();) reversed.push_back(**--it);
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO exception = {};
    UINT argumentError = 0;
    pl::Variant result;
    hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result.Out(), &exception,
                          &argumentError);
    if (hr == DISP_E_EXCEPTION) {
        hr = exception.scode;
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
    return hr;
}

HRESULT WriteStringByName(IDispatch* writer, const pl::Variant& path, const wchar_t* var, const wchar_t* text) {
    const pl::Variant name(var), value(text);
    return CallByName(writer, L"WriteString", {&path.Get(), &name.Get(), &value.Get()});
}

HRESULT WriteLongByName(IDispatch* writer, const pl::Variant& path, const wchar_t* var, LONG number) {
    const pl::Variant name(var), value(number);
    return CallByName(writer, L"WriteLong", {&path.Get(), &name.Get(), &value.Get()});
}

class LiftwellTest : public pltest::ComServerTest {
protected:
    LiftwellTest() : ComServerTest(PL_LIFTWELL_FILE) {}

    void SetUp() override {
        ComServerTest::SetUp();
        if (HasFatalFailure()) return;
        createdProductKey_ = !KeyExists(HKEY_LOCAL_MACHINE, kProductKey);
        ASSERT_TRUE(CreateKey(kTestKey));
        ASSERT_TRUE(CreateKey(kNeighbourKey));
    }

    void TearDown() override {
        pl::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestKey);
        pl::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kNeighbourKey);
        if (createdProductKey_) pl::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kProductKey);
        ComServerTest::TearDown();
    }

    pl::ComPtr<IDispatch> CreateInProcess() {
        pl::ComPtr<IDispatch> writer;
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_LocalMachineWriter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                         writer.OutVoid()));
        return writer;
    }

    bool createdProductKey_ = false;
};

TEST_F(LiftwellTest, RegistrationWritesTheClassItsElevationEntriesTheAppIdAndTheProxy) {
    const std::wstring module = ReadValue(HKEY_CLASSES_ROOT, kClassKey + L"\\InprocServer32", nullptr).Text();
    EXPECT_EQ(0, lstrcmpiW(ServerPath().c_str(), module.c_str())) << Narrow(module);

    struct TextEntry {
        std::wstring key;
        const wchar_t* name;
        std::wstring text;
    };
    const TextEntry texts[] = {
        {kClassKey, nullptr, L"LocalMachineWriter Class"},
        {kClassKey, L"AppID", PL_LIFTWELL_APPID},
        {kClassKey, L"LocalizedString", L"@" + module + L",-100"},
        {kClassKey + L"\\ProgID", nullptr, PL_LIFTWELL_PROGID},
        {kClassKey + L"\\VersionIndependentProgID", nullptr, PL_LIFTWELL_VERSIONLESS_PROGID},
        {kClassKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {kClassKey + L"\\TypeLib", nullptr, pl::GuidToString(LIBID_LiftwellLib)},
        {kClassKey + L"\\Elevation", nullptr, L""},
        {PL_LIFTWELL_PROGID, nullptr, L"LocalMachineWriter Class"},
        {PL_LIFTWELL_PROGID L"\\CLSID", nullptr, pl::GuidToString(CLSID_LocalMachineWriter)},
        {PL_LIFTWELL_VERSIONLESS_PROGID, nullptr, L"LocalMachineWriter Class"},
        {PL_LIFTWELL_VERSIONLESS_PROGID L"\\CLSID", nullptr, pl::GuidToString(CLSID_LocalMachineWriter)},
        {PL_LIFTWELL_VERSIONLESS_PROGID L"\\CurVer", nullptr, PL_LIFTWELL_PROGID},
        {kAppIdKey, nullptr, L"Liftwell"},
        {kAppIdKey, L"DllSurrogate", L""},  // present and empty: the system's default surrogate
        // The interface is marshalled by the library's own proxy/stub, which the library serves.
        {kInterfaceKey + L"\\ProxyStubClsid32", nullptr, pl::GuidToString(IID_ILocalMachineWriter)},
        {L"CLSID\\" + pl::GuidToString(IID_ILocalMachineWriter) + L"\\InprocServer32", nullptr, module},
    };
    for (const TextEntry& entry : texts) {
        SCOPED_TRACE(Narrow(entry.key) + " " + (entry.name ? Narrow(entry.name) : "(default)"));
        const StoredValue value = ReadValue(HKEY_CLASSES_ROOT, entry.key, entry.name);
        ASSERT_TRUE(value.present);
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), value.type);
        EXPECT_EQ(0, lstrcmpiW(entry.text.c_str(), value.Text().c_str())) << Narrow(value.Text());
    }
    const StoredValue enabled = ReadValue(HKEY_CLASSES_ROOT, kClassKey + L"\\Elevation", L"Enabled");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), enabled.type);
    EXPECT_EQ(1u, enabled.Number());
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassKey + L"\\Programmable"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kTypeLibKey + L"\\1.0"));

    // The name that LocalizedString points the elevation prompt to.
    wchar_t displayName[64] = {};
    EXPECT_GT(LoadStringW(Module(), PL_LIFTWELL_DISPLAY_NAME_ID, displayName, 64), 0);
    EXPECT_STREQ(L"Liftwell", displayName);

    pl::ComPtr<ITypeLib> library;
    ASSERT_EQ(S_OK, LoadRegTypeLib(LIBID_LiftwellLib, 1, 0, 0, library.Out()));
    pl::Bstr name, help;
    ASSERT_EQ(S_OK, library->GetDocumentation(MEMBERID_NIL, name.Out(), help.Out(), nullptr, nullptr));
    EXPECT_EQ(L"LiftwellLib", name.ToString());
    EXPECT_EQ(L"Liftwell 1.0 Type Library", help.ToString());
}

TEST_F(LiftwellTest, CreatedByClassIdAndProgramIdsAndWritesByNameThroughIDispatch) {
    const pl::Variant path(kTestKey);
    for (const wchar_t* progId : {PL_LIFTWELL_PROGID, PL_LIFTWELL_VERSIONLESS_PROGID}) {
        SCOPED_TRACE(Narrow(progId));
        CLSID clsid = CLSID_NULL;
        ASSERT_EQ(S_OK, CLSIDFromProgID(progId, &clsid));
        EXPECT_TRUE(IsEqualCLSID(CLSID_LocalMachineWriter, clsid));
        pl::ComPtr<IDispatch> writer;
        ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, writer.OutVoid()));
        EXPECT_EQ(S_OK, WriteStringByName(writer.Get(), path, L"ByProgId", progId));
        EXPECT_EQ(progId, ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"ByProgId").Text());
    }

    pl::ComPtr<IDispatch> writer = CreateInProcess();
    ASSERT_TRUE(writer);
    ASSERT_EQ(S_OK, WriteStringByName(writer.Get(), path, L"Language", L"English"));
    StoredValue stored = ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"Language");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), stored.type);
    EXPECT_EQ(8u * sizeof(wchar_t), stored.bytes.size());  // the text and its NUL
    EXPECT_EQ(L"English", stored.Text());

    ASSERT_EQ(S_OK, WriteStringByName(writer.Get(), path, L"Empty", L""));
    stored = ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"Empty");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), stored.type);
    EXPECT_EQ(2u, stored.bytes.size());

    ASSERT_EQ(S_OK, WriteLongByName(writer.Get(), path, L"Count", 42));
    stored = ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"Count");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), stored.type);
    EXPECT_EQ(42u, stored.Number());
    ASSERT_EQ(S_OK, WriteLongByName(writer.Get(), path, L"Count", -1));
    EXPECT_EQ(0xFFFFFFFFu, ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"Count").Number());

    // The product key itself, and its name in another case, are the product's key.
    const pl::Variant upperCase(L"software\\PENLARK\\liftwelltest");
    EXPECT_EQ(S_OK, WriteLongByName(writer.Get(), upperCase, L"CaseFolded", 7));
    EXPECT_EQ(7u, ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"CaseFolded").Number());

    // Through the vtable, a null value is the empty text.
    pl::ComPtr<ILocalMachineWriter> direct;
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_ILocalMachineWriter, direct.OutVoid()));
    pl::Bstr vtablePath(kTestKey), var(L"NullValue");
    ASSERT_EQ(S_OK, direct->WriteString(vtablePath.Get(), var.Get(), nullptr));
    stored = ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"NullValue");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), stored.type);
    EXPECT_EQ(2u, stored.bytes.size());
}

TEST_F(LiftwellTest, RefusesEveryPathOutsideTheProductKeyAndKeysThatDoNotExist) {
    pl::ComPtr<IDispatch> writer = CreateInProcess();
    ASSERT_TRUE(writer);
    const wchar_t* const refused[] = {
        L"SOFTWARE\\PenlarkX",                   // exists, but is not the product's key
        L"SOFTWARE\\Penlark\\..\\PenlarkX",
        L"SOFTWARE\\Penlark\\LiftwellTest\\",
        L"\\SOFTWARE\\Penlark\\LiftwellTest",
        L"SOFTWARE\\\\Penlark\\LiftwellTest",
        L"SOFTWARE",
        L"",
        L"SOFTWARE\\Penlark\\LiftwellTest\\Missing",  // inside, but missing: nothing is created
    };
    for (const wchar_t* text : refused) {
        SCOPED_TRACE(Narrow(text));
        const pl::Variant path(text);
        EXPECT_EQ(E_FAIL, WriteStringByName(writer.Get(), path, L"Refused", L"value"));
        EXPECT_EQ(E_FAIL, WriteLongByName(writer.Get(), path, L"Refused", 1));
    }
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kNeighbourKey, L"Refused").present);
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"Refused").present);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Penlark\\LiftwellTest\\Missing"));

    // The whole BSTR is judged, not the part before a NUL that the registry would see.
    pl::ComPtr<ILocalMachineWriter> direct;
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_ILocalMachineWriter, direct.OutVoid()));
    const std::wstring withNul = std::wstring(kTestKey) + std::wstring(L"\0\\x", 3);
    pl::Bstr nulPath(withNul.c_str(), static_cast<UINT>(withNul.size())), var(L"Refused"), value(L"value");
    EXPECT_EQ(E_FAIL, direct->WriteString(nulPath.Get(), var.Get(), value.Get()));
    EXPECT_EQ(E_FAIL, direct->WriteString(nullptr, var.Get(), value.Get()));
    EXPECT_EQ(E_FAIL, direct->WriteLong(nullptr, var.Get(), 1));
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"Refused").present);
}

TEST_F(LiftwellTest, ModuleCanUnloadOnlyAfterTheLastObjectIsReleased) {
    EXPECT_EQ(S_OK, CanUnloadNow());
    pl::ComPtr<IDispatch> writer = CreateInProcess();
    ASSERT_TRUE(writer);
    EXPECT_EQ(S_FALSE, CanUnloadNow());
    writer.Reset();
    EXPECT_EQ(S_OK, CanUnloadNow());
}

TEST_F(LiftwellTest, RunsInTheSurrogateProcessThroughItsOwnProxyStub) {
    const StartedSurrogates surrogates;  // ended after the object below is released
    pl::ComPtr<ILocalMachineWriter> writer;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_LocalMachineWriter, nullptr, CLSCTX_LOCAL_SERVER, IID_ILocalMachineWriter,
                                     writer.OutVoid()));
    const std::vector<DWORD> started = surrogates.Started();
    ASSERT_EQ(1u, started.size());
    EXPECT_NE(GetCurrentProcessId(), started[0]);
    EXPECT_TRUE(ProcessHasModule(started[0], PL_LIFTWELL_FILE));
    // The proxy's factory lives in this process's copy of the library and keeps it loaded.
    EXPECT_EQ(S_FALSE, CanUnloadNow());

    pl::Bstr path(kTestKey), var(L"Remote"), outside(kNeighbourKey);
    EXPECT_EQ(S_OK, writer->WriteLong(path.Get(), var.Get(), 1234));
    EXPECT_EQ(1234u, ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"Remote").Number());
    EXPECT_EQ(E_FAIL, writer->WriteLong(outside.Get(), var.Get(), 1));
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kNeighbourKey, L"Remote").present);

    pl::ComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_IDispatch, dispatch.OutVoid()));
    const pl::Variant byName(kTestKey);
    EXPECT_EQ(S_OK, WriteStringByName(dispatch.Get(), byName, L"RemoteText", L"across"));
    EXPECT_EQ(L"across", ReadValue(HKEY_LOCAL_MACHINE, kTestKey, L"RemoteText").Text());
}

TEST_F(LiftwellTest, UnregistrationRemovesTheClassWholeAndKeepsTheSharedAppIdKey) {
    // An entry of another server under the AppID key, which is never removed.
    const std::wstring otherAppId = L"AppID\\{6B0D3C49-8E5A-4F0B-9C1D-2E3F4A5B6C7D}";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, otherAppId.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                             &key, nullptr));
    RegCloseKey(key);
    // A stray sub-key of the class: the class key goes whole.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, (kClassKey + L"\\Stray").c_str(), 0, nullptr, 0,
                                             KEY_WRITE, nullptr, &key, nullptr));
    RegCloseKey(key);

    ASSERT_EQ(S_OK, Exports().unregisterServer());
    for (const std::wstring& gone : {kClassKey, std::wstring(PL_LIFTWELL_PROGID), std::wstring(PL_LIFTWELL_VERSIONLESS_PROGID),
                                     kAppIdKey, kTypeLibKey, kInterfaceKey,
                                     L"CLSID\\" + pl::GuidToString(IID_ILocalMachineWriter)}) {
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, gone)) << Narrow(gone);
    }
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"AppID"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, otherAppId));

    pl::ComPtr<IDispatch> writer;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_LocalMachineWriter, nullptr, CLSCTX_INPROC_SERVER,
                                                    IID_IDispatch, writer.OutVoid()));
    EXPECT_EQ(S_OK, Exports().unregisterServer());  // nothing left to remove is no failure
    pl::DeleteRegistryTree(HKEY_CLASSES_ROOT, otherAppId);
}

}  // namespace
