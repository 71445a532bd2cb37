// The resident program's dictionary-mode window on a fake browser and its page's window.external from
// real JScript: the transparent presentation and the close that only saves the rectangle, the ordinary
// mode that closes, the missing page, and every kind of script method by name, the privileged ones
// refused to a page that is not the system's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/framework/ComHolders.h"
#include "common/framework/Registrar.h"
#include "common/framework/Window.h"
#include "common/services/Registry.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "testing/fakebrowser/FakeBrowser.h"
#include "testing/logobserver/LogObserver.h"
#include "tray/DictModeHtmlWindow.h"
#include "tray/ScriptExternal.h"

namespace pl {
namespace {

const RECT kRect = {50, 100, 635, 435};
const wchar_t kRemotePage[] = L"http://127.0.0.1:9/remote.html";

// What the page functions got, and Try(f): a call's answer as text, or "error" and the HRESULT.
const wchar_t kPageScript[] =
    L"var calls = [];\n"
    L"function ResetEditor(b) { calls.push('ResetEditor:' + b); }\n"
    L"function TestConnectionDone(ok) { calls.push('TestConnectionDone:' + ok); }\n"
    L"function Try(f) { try { var r = f(); return r === undefined ? 'undefined' : r === null ? 'null' : String(r); }"
    L" catch (e) { return 'error ' + (e.number >>> 0).toString(16); } }\n"
    L"function Items(a) { return '[' + new VBArray(a).toArray().join('|') + ']'; }\n";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

void PumpPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

class Sink : public WindowBase {
public:
    Sink() {
        RegisterWindowClass(L"PLDictModeTestSink");
        Create(L"PLDictModeTestSink", L"", WS_POPUP);
    }
    std::vector<UINT> received;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message >= WM_USER && message < 0x8000) {
            received.push_back(message);
            result = 1;
            return true;
        }
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

std::vector<std::wstring> g_opened;
INT_PTR RecordOpen(const std::wstring& url) {
    g_opened.push_back(url);
    return 42;
}

class DictModeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"pl_dictmode_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        CreateDirectoryW((folder_ + L"dictClientDic").c_str(), nullptr);
        const std::wstring page =
            L"<html><head><title>t</title></head><body><script>" + std::wstring(kPageScript) + L"</script></body></html>";
        const std::string bytes(page.begin(), page.end());
        const HANDLE file = CreateFileW((folder_ + L"dictClientDic\\index.html").c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        browsers_.SetCreateResult(S_OK);
        CreateRegistryKey(HKEY_CURRENT_USER, kProductKey);  // another test may have removed it
        DeleteRegistryTree(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark\\DictionaryDlg");
        window.SetHtmlFolder(folder_);
        window.SetPersistenceKey(L"DictionaryDlg");
        window.SetMessageBoxShower([this](const std::wstring& text, const std::wstring& caption) {
            boxes.push_back(caption + L": " + text);
        });
        ScriptExternal::SetBrowserOpenerForTesting(&RecordOpen);
        g_opened.clear();
    }
    void TearDown() override {
        window.Close();
        ScriptExternal::SetBrowserOpenerForTesting(nullptr);
        DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"DebugEditor");
        DeleteRegistryTree(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark\\DictionaryDlg");
        DeleteFileW((folder_ + L"dictClientDic\\index.html").c_str());
        RemoveDirectoryW((folder_ + L"dictClientDic").c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    HRESULT Open(bool dictionaryMode, const wchar_t* file = L"index.html") {
        return window.Open(0, HandleToWire(notify.Handle()), L"Penlark Dictionary", kRect, L"dictClientDic", file,
                           dictionaryMode, nullptr);
    }
    void LoadPage() {
        while (browsers_.HasLive() && browsers_.Last().Complete()) {
        }
        PumpPending();
    }
    std::wstring Page(const std::wstring& call) {
        return browsers_.Last().Document()->Engine().EvaluateText(L"Try(function () { return " + call + L"; })");
    }
    RECT Rect() const {
        RECT rect = {};
        GetWindowRect(window.Handle(), &rect);
        return rect;
    }

    pltest::FakeBrowserInstaller browsers_;
    Sink notify;
    DictModeHtmlWindow window;
    std::vector<std::wstring> boxes;

private:
    std::wstring folder_;
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(DictModeWindowTest, DictionaryModeIsTransparentAndACloseOnlySavesTheRectangle) {
    ASSERT_HRESULT_SUCCEEDED(Open(true));
    const HWND handle = window.Handle();
    ASSERT_NE(nullptr, handle);
    // Off the screen while the page loads.
    EXPECT_LE(Rect().right, 0);
    LoadPage();
    EXPECT_TRUE(window.Presented());
    EXPECT_TRUE(SameRect(kRect, Rect()));
    const LONG exStyle = GetWindowLongW(handle, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    BYTE alpha = 255;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(handle, nullptr, &alpha, &flags));
    EXPECT_EQ(0, alpha);
    EXPECT_EQ(L"ResetEditor:false", Page(L"calls.join(',')"));
    ASSERT_EQ(1u, notify.received.size());
    EXPECT_EQ(wire::engine::WM_PL_EDITOR_LOADED, notify.received[0]);

    // The page's Close and the system's: the rectangle is saved and the window stays.
    SetWindowPos(handle, nullptr, 70, 120, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(L"undefined", Page(L"external.Close()"));
    PumpPending();
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_EQ(handle, window.Handle());
    DWORD left = 0;
    EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark\\DictionaryDlg", L"left", left));
    EXPECT_EQ(70u, left);
    EXPECT_EQ(L"ResetEditor:false", Page(L"calls.join(',')"));  // presented once only
    EXPECT_EQ(1u, notify.received.size());
}

TEST_F(DictModeWindowTest, DebugEditorShowsTheWindowHalfTransparent) {
    StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"DebugEditor", 1);
    ASSERT_HRESULT_SUCCEEDED(Open(true));
    LoadPage();
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window.Handle(), nullptr, &alpha, &flags));
    EXPECT_EQ(127, alpha);
    EXPECT_EQ(127, window.Alpha());
}

TEST_F(DictModeWindowTest, OutsideDictionaryModeTheWindowShowsItselfAndCloses) {
    ASSERT_HRESULT_SUCCEEDED(Open(false));
    const HWND handle = window.Handle();
    LoadPage();
    EXPECT_FALSE(window.Presented());
    EXPECT_TRUE(SameRect(kRect, Rect()));
    EXPECT_FALSE(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(nullptr, window.Handle());
}

TEST_F(DictModeWindowTest, AMissingPageIsTheUsersBoxAndNoWindow) {
    INT64 created = 7;
    EXPECT_EQ(E_UNEXPECTED, window.Open(0, 0, L"Penlark Dictionary", kRect, L"dictClientDic", L"missing.html", true,
                                        &created));
    EXPECT_EQ(0, created);
    EXPECT_EQ(nullptr, window.Handle());
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].find(L"ERROR: Penlark cannot start due to missing html files.")) << Narrow(boxes[0]);
}

TEST_F(DictModeWindowTest, ScriptMethodsByName) {
    LogObserver observer(GetCurrentProcessId());
    ASSERT_HRESULT_SUCCEEDED(Open(true));
    LoadPage();
    const HWND handle = window.Handle();
    EXPECT_EQ(L"1.0.6033.0", Page(L"external.version"));
    EXPECT_EQ(L"1.0.6033.0", Page(L"external.VERSION"));  // names are not case-sensitive
    EXPECT_EQ(L"", Page(L"external.GetTranslatePhrase()"));
    EXPECT_EQ(L"", Page(L"external.GetTranslateText()"));
    // The property map keeps copies of any value.
    EXPECT_EQ(L"undefined", Page(L"external.SetProperty('answer', 42)"));
    EXPECT_EQ(L"42", Page(L"external.GetProperty('answer')"));
    EXPECT_EQ(L"undefined", Page(L"external.GetProperty('nothing')"));
    // A wrong number of arguments.
    EXPECT_EQ(L"error 80070057", Page(L"external.SetSize(300)"));
    EXPECT_EQ(L"undefined", Page(L"external.SetSize(300, 200)"));
    RECT now = Rect();
    EXPECT_EQ(300, now.right - now.left);
    EXPECT_EQ(200, now.bottom - now.top);
    // Pure red: the colour key has its red in the low byte.
    EXPECT_EQ(L"undefined", Page(L"external.SetTransparentColor(0xFF0000)"));
    ASSERT_NE(nullptr, window.External());
    EXPECT_EQ(static_cast<COLORREF>(0x000000FF), window.External()->ColorKey());
    EXPECT_TRUE(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_LAYERED);
    // The text of a log record is the page's, unformatted.
    EXPECT_EQ(L"undefined", Page(L"external.AddLog(1, 'left %s as it is')"));
    EXPECT_TRUE(observer.WaitForMessage(L"left %s as it is", 5000));
    // Settings changed: the notify window hears it.
    Page(L"external.NotifySettingsChanged()");
    PumpPending();
    EXPECT_EQ(wire::manager::WM_PL_SETTINGS_CHANGED, notify.received.back());
    // Profiles in registry order.
    DeleteRegistryTree(HKEY_CURRENT_USER, kProfilesKey);
    CreateRegistryKey(HKEY_CURRENT_USER, kProfilesKey);
    StoreRegistryDword(HKEY_CURRENT_USER, kProfilesKey, L"Business", 3);
    StoreRegistryDword(HKEY_CURRENT_USER, kProfilesKey, L"General", 998);
    EXPECT_EQ(L"[Business|General]", Page(L"Items(external.AvailableProfiles())"));
    DeleteRegistryTree(HKEY_CURRENT_USER, kProfilesKey);
    // An unknown name is refused and logged; a number outside the table does nothing.
    EXPECT_NE(std::wstring::npos, Page(L"external.NoSuchMethod()").find(L"error"));
    EXPECT_TRUE(observer.WaitForMessage(L"GetIDsOfNames: Property 'NoSuchMethod' doesn't exist!", 5000));
    DISPPARAMS none = {};
    EXPECT_EQ(S_OK, window.External()->Invoke(25, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
    LPOLESTR two[] = {const_cast<LPOLESTR>(L"Close"), const_cast<LPOLESTR>(L"Minimize")};
    DISPID ids[2] = {};
    EXPECT_EQ(E_UNEXPECTED, window.External()->GetIDsOfNames(IID_NULL, two, 2, 0, ids));
    UINT count = 9;
    EXPECT_EQ(S_OK, window.External()->GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);
}

TEST_F(DictModeWindowTest, PrivilegedMethodsAnswerOnlyTheSystemsOwnPages) {
    const auto clean = [] {
        DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"DictTestText");
        DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"DictTestNumber");
    };
    const auto stored = [](const wchar_t* name) {
        std::wstring text;
        DWORD number = 0;
        return ReadRegistryString(HKEY_CURRENT_USER, kProductKey, name, text) ||
               ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, name, number);
    };
    CreateRegistryKey(HKEY_CURRENT_USER, kProductKey);
    for (bool own : {true, false}) {
        if (own) {
            ASSERT_HRESULT_SUCCEEDED(Open(true));
        } else {
            ASSERT_HRESULT_SUCCEEDED(window.ShowUrl(0, 0, L"Penlark Dictionary", kRect, kRemotePage, nullptr));
            browsers_.Last().SetPage(kRemotePage, kPageScript);
        }
        LoadPage();
        clean();
        g_opened.clear();
        Page(L"external.SetRegistryValue('DictTestText', 'x')");
        Page(L"external.SetDWORDRegistryValue('DictTestNumber', 5)");
        Page(L"external.OpenDefaultBrowser('http://www.example/')");
        EXPECT_EQ(own, stored(L"DictTestText")) << (own ? "own page" : "remote page");
        EXPECT_EQ(own, stored(L"DictTestNumber")) << (own ? "own page" : "remote page");
        EXPECT_EQ(own ? 1u : 0u, g_opened.size()) << (own ? "own page" : "remote page");
        // What every page may read stays readable.
        EXPECT_EQ(L"1.0.6033.0", Page(L"external.version"));
    }
    clean();
    // On our own page, only a plain web address is opened.
    ASSERT_HRESULT_SUCCEEDED(Open(true));
    LoadPage();
    g_opened.clear();
    for (const wchar_t* address : {L"'file:///C:/Windows/notepad.exe'", L"'http://www.example/\" -x'",
                                   L"'javascript:alert(1)'", L"'https://secure.example/a'"}) {
        Page(std::wstring(L"external.OpenDefaultBrowser(") + address + L")");
    }
    ASSERT_EQ(1u, g_opened.size());
    EXPECT_EQ(L"https://secure.example/a", g_opened[0]);
}

}  // namespace
}  // namespace pl
