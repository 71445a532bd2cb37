#include "common/html/ScriptExternalBase.h"

#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include "common/framework/ComHolders.h"
#include "common/framework/Window.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "testing/dialogwatcher/DialogWatcher.h"

namespace pl {
namespace {

const wchar_t kTextValue[] = L"PLTestPageText";
const wchar_t kNumberValue[] = L"PLTestPageNumber";

class ConnectionExternal : public ScriptExternalBase {
public:
    bool connected = true;

protected:
    bool IsInternetConnected() override { return connected; }
};

void DeleteValue(HKEY root, const wchar_t* key, const wchar_t* name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_SET_VALUE, &handle) != ERROR_SUCCESS) return;
    RegDeleteValueW(handle, name);
    RegCloseKey(handle);
}

void WriteValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY handle = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr));
    RegSetValueExW(handle, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(handle);
}

void WriteText(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text) {
    WriteValue(root, key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

std::wstring Take(BSTR text) {
    Bstr held = Bstr::Adopt(text);
    return held.ToString();
}

class ScriptExternalBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        HKEY key = nullptr;  // stores never create the product key
        RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr);
        RegCloseKey(key);
        savedLanguage_ = ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"LanguageID", language_);
        Clean();
    }
    void TearDown() override {
        Clean();
        if (savedLanguage_) StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"LanguageID", language_);
    }
    void Clean() {
        DeleteValue(HKEY_CURRENT_USER, kProductKey, kTextValue);
        DeleteValue(HKEY_CURRENT_USER, kProductKey, kNumberValue);
        DeleteValue(HKEY_CURRENT_USER, kProductKey, L"LanguageID");
        DeleteValue(HKEY_CURRENT_USER, kProductKey, kUserIdValue);
        DeleteValue(HKEY_LOCAL_MACHINE, kProductKey, kUserIdValue);
        DeleteValue(HKEY_LOCAL_MACHINE, kProductKey, L"DistID");
        DeleteValue(HKEY_LOCAL_MACHINE, kSoftwareUrlsKey, L"DictURL");
        DeleteValue(HKEY_LOCAL_MACHINE, kSoftwareUrlsKey, L"WelcomeURL");
    }

    ConnectionExternal external_;
    DWORD language_ = 0;
    bool savedLanguage_ = false;
};

TEST_F(ScriptExternalBaseTest, PageValuesOfTheProductKey) {
    Bstr name(kTextValue);
    Bstr fallback(L"page default");
    BSTR text = nullptr;
    EXPECT_EQ(S_OK, external_.GetRegistryValue(name.Get(), fallback.Get(), &text));
    EXPECT_EQ(L"page default", Take(text));

    Bstr value(L"stored by the page");
    EXPECT_EQ(S_OK, external_.SetRegistryValue(name.Get(), value.Get()));
    EXPECT_EQ(S_OK, external_.GetRegistryValue(name.Get(), fallback.Get(), &text));
    EXPECT_EQ(L"stored by the page", Take(text));

    // A number read of a text value gives the page's default.
    ULONG number = 0;
    EXPECT_EQ(S_OK, external_.GetDWORDRegistryValue(name.Get(), 77, &number));
    EXPECT_EQ(77u, number);

    Bstr numberName(kNumberValue);
    EXPECT_EQ(S_OK, external_.SetDWORDRegistryValue(numberName.Get(), 4321));
    EXPECT_EQ(S_OK, external_.GetDWORDRegistryValue(numberName.Get(), 77, &number));
    EXPECT_EQ(4321u, number);
}

TEST_F(ScriptExternalBaseTest, LanguageUserAndInstallationValuesWithTheirDefaults) {
    ULONG number = 0;
    EXPECT_EQ(S_OK, external_.GetLanguageID(&number));
    EXPECT_EQ(1u, number);
    EXPECT_EQ(S_OK, external_.SetLanguageID(3));
    EXPECT_EQ(S_OK, external_.GetLanguageID(&number));
    EXPECT_EQ(3u, number);

    EXPECT_EQ(S_OK, external_.GetDist(&number));
    EXPECT_EQ(0u, number);
    const DWORD dist = 55;
    WriteValue(HKEY_LOCAL_MACHINE, kProductKey, L"DistID", REG_DWORD, &dist, sizeof(dist));
    EXPECT_EQ(S_OK, external_.GetDist(&number));
    EXPECT_EQ(55u, number);

    BSTR text = nullptr;
    EXPECT_EQ(S_OK, external_.GetUserID(&text));
    EXPECT_EQ(L"0", Take(text));
    WriteText(HKEY_CURRENT_USER, kProductKey, kUserIdValue, L"user-8");
    EXPECT_EQ(S_OK, external_.GetUserID(&text));
    EXPECT_EQ(L"user-8", Take(text));

    EXPECT_EQ(S_OK, external_.GetVersion(&text));
    EXPECT_EQ(L"1.0.6033.0", Take(text));

    EXPECT_EQ(S_OK, external_.GetDictionaryURL(&text));
    ASSERT_NE(nullptr, text);  // an empty text, not a null one
    EXPECT_EQ(L"", Take(text));
    WriteText(HKEY_LOCAL_MACHINE, kSoftwareUrlsKey, L"DictURL", L"http://dictionary.example.com/");
    EXPECT_EQ(S_OK, external_.GetDictionaryURL(&text));
    EXPECT_EQ(L"http://dictionary.example.com/", Take(text));
}

TEST_F(ScriptExternalBaseTest, WelcomePageIsLocalWithoutAConnection) {
    WriteText(HKEY_LOCAL_MACHINE, kSoftwareUrlsKey, L"WelcomeURL", L"http://welcome.example.com/");
    BSTR text = nullptr;
    EXPECT_EQ(S_OK, external_.GetWelcomeURL(&text));
    EXPECT_EQ(L"http://welcome.example.com/", Take(text));

    external_.connected = false;
    EXPECT_EQ(S_OK, external_.GetWelcomeURL(&text));
    const std::wstring local = Take(text);
    EXPECT_EQ(FindHtmlFolder(GetCurrentModule()) + L"welcome\\noconnection.html", local);
    EXPECT_EQ(std::wstring::npos, local.find(L"example.com"));
}

TEST_F(ScriptExternalBaseTest, CookiesAbsentAreNullTexts) {
    const wchar_t url[] = L"http://external.penlark.test/";
    ASSERT_TRUE(InternetSetCookieW(url, L"session", L"s1"));
    Bstr address(url);
    Bstr name(L"session");
    BSTR text = nullptr;
    EXPECT_EQ(S_OK, external_.GetDomainCookie(address.Get(), name.Get(), &text));
    EXPECT_EQ(L"s1", Take(text));
    Bstr missing(L"missing");
    text = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(S_OK, external_.GetDomainCookie(address.Get(), missing.Get(), &text));
    EXPECT_EQ(nullptr, text);
    Bstr bare(L"http://bare.penlark.test/");
    text = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(S_OK, external_.GetDomainCookies(bare.Get(), &text));
    EXPECT_EQ(nullptr, text);
}

struct MessageBoxCall {
    ScriptExternalBase* external;
    ULONG type;
    LONG pressed;
};

DWORD WINAPI ShowMessageBox(void* context) {
    MessageBoxCall* call = static_cast<MessageBoxCall*>(context);
    Bstr text(L"Save the text?");
    Bstr caption(L"");
    call->external->MsgBox(text.Get(), caption.Get(), call->type, &call->pressed);
    return 0;
}

TEST_F(ScriptExternalBaseTest, MessageBoxWithoutCaptionIsCaptionedWithTheProductName) {
    MessageBoxCall call = {&external_, MB_YESNO, 0};
    const HANDLE thread = CreateThread(nullptr, 0, &ShowMessageBox, &call, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    const HWND box = pltest::FindDialogByCaption(L"Penlark", 10000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"Save the text?", pltest::ReadDialogText(box));
    EXPECT_TRUE(pltest::PressDialogButton(box, IDNO));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 10000));
    CloseHandle(thread);
    EXPECT_EQ(IDNO, call.pressed);
}

// A window that takes the start of a mouse move itself instead of entering the system's move loop.
class TrackedWindow : public WindowBase {
public:
    std::vector<WPARAM> hitTests;
    std::vector<bool> hadSystemMenu;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_NCLBUTTONDOWN) {
            hitTests.push_back(wParam);
            hadSystemMenu.push_back((GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU) != 0);
            result = 0;
            return true;
        }
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

TEST_F(ScriptExternalBaseTest, MouseMovesStartWithoutTheSystemMenuAndMinimizeWorks) {
    ASSERT_TRUE(WindowBase::RegisterWindowClass(L"PLTestTrackedWindow"));
    TrackedWindow window;
    const RECT rect = {10, 10, 300, 200};
    ASSERT_NE(nullptr, window.Create(L"PLTestTrackedWindow", L"Tracked", WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX,
                                     0, nullptr, &rect));
    external_.SetHtmlWindow(window.Handle());
    EXPECT_EQ(S_OK, external_.CaptionMouseDown());
    EXPECT_EQ(S_OK, external_.ResizeMouseDown());
    EXPECT_EQ((std::vector<WPARAM>{HTCAPTION, HTBOTTOMRIGHT}), window.hitTests);
    EXPECT_EQ((std::vector<bool>{false, false}), window.hadSystemMenu);
    EXPECT_TRUE(GetWindowLongW(window.Handle(), GWL_STYLE) & WS_SYSMENU);  // restored

    EXPECT_EQ(S_OK, external_.Minimize());
    EXPECT_TRUE(IsIconic(window.Handle()));
}

}  // namespace
}  // namespace pl
