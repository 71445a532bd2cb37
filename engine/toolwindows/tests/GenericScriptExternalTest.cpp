// The generic windows' window.external as their pages use it: real JScript in the fake browser's
// document calls each method by name through IDispatch, and the notify window, the window itself and
// the resident program's window (recording windows here) get their messages. The methods that reach
// beyond the window answer a page of the system's own only.
#include "engine/toolwindows/GenericWndScriptExternal.h"

#include <gtest/gtest.h>

#include "common/framework/ComHolders.h"
#include "common/html/PersistWindowPosition.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "engine/toolwindows/GenericHtmlWindow.h"
#include "engine/toolwindows/tests/ToolWindowTestSupport.h"
#include "testing/httpserver/HttpStandInServer.h"
#include "testing/logobserver/LogObserver.h"

namespace pl {
namespace {

using pltest::PumpPending;
using pltest::PumpUntil;
using pltest::Received;

const RECT kRect = {60, 80, 460, 380};
const wchar_t kRemotePage[] = L"http://127.0.0.1:9/promotion.html";

enum Target { kNotify, kOwn, kResident };

struct Expected {
    Target target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const wchar_t* text;  // the text a pointer message carries; null: wParam is compared
    bool anyWParam;       // a pointer of the external's own (an out-value), not compared
};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string Describe(const std::vector<Received>& received) {
    std::string text;
    for (const Received& m : received) {
        text += std::to_string(m.message) + "(" + std::to_string(m.wParam) + "," + std::to_string(m.lParam) + ",'" +
                Narrow(m.text) + "') ";
    }
    return text;
}

BOOL WINAPI Online(LPDWORD flags, DWORD) {
    if (flags) *flags = 0x02;
    return TRUE;
}
BOOL WINAPI Offline(LPDWORD flags, DWORD) {
    if (flags) *flags = 0;
    return FALSE;
}

class GenericScriptExternalTest : public ::testing::Test, public pltest::ToolWindowFixture {
protected:
    GenericScriptExternalTest() : resident(L"Resident stand-in") {}

    void SetUp() override {
        pages.Write(L"tool\\index.html", pltest::kToolPageScript);
        host.resident = resident.Handle();
        window = NewWindow();
        ASSERT_TRUE(window);
        ShowOwnPage();
    }
    void TearDown() override {
        if (window) window->Shutdown();
        SetInternetGetConnectedStateForTesting(nullptr);
    }

    void ShowOwnPage() {
        Bstr caption(L"Penlark Test"), folder(L"tool"), file(L"index.html");
        ASSERT_HRESULT_SUCCEEDED(window->ShowHtmlFile(0, HandleToWire(engine.Handle()), caption.Get(), kRect,
                                                      folder.Get(), file.Get(), nullptr));
        ASSERT_TRUE(LoadPage());
        ASSERT_TRUE(window->ShowsOwnPage());
    }
    // A page of the web server in the same window (the promotion, or a page the welcome page led to).
    void ShowRemotePage() {
        Bstr caption(L"Penlark Test"), address(kRemotePage);
        ASSERT_HRESULT_SUCCEEDED(window->ShowUrl(0, HandleToWire(engine.Handle()), caption.Get(), kRect,
                                                 address.Get(), nullptr));
        Browser().SetPage(kRemotePage, pltest::kToolPageScript);
        ASSERT_TRUE(LoadPage());
        ASSERT_FALSE(window->ShowsOwnPage());
    }
    void ClearAll() {
        PumpPending();
        engine.received.clear();
        resident.received.clear();
        window->received.clear();
    }
    const std::vector<Received>& Of(Target target) {
        return target == kNotify ? engine.received : target == kOwn ? window->received : resident.received;
    }

    pltest::MessageSink resident;
    ComPtr<pltest::RecordingGenericWindow> window;
};

TEST_F(GenericScriptExternalTest, EachRequestOfThePageReachesItsWindow) {
    namespace msg = wire::engine;
    namespace fb = wire::floatingbutton;
    const struct {
        const wchar_t* call;
        std::vector<Expected> messages;
    } rows[] = {
        {L"external.NotifyHtmlLinkClicked(7)", {{kNotify, wire::manager::WM_PL_NOTIFIER_CLICKED, 7, 0, nullptr, false}}},
        {L"external.NotifyHtmlMouseOver()", {{kNotify, wire::manager::WM_PL_NOTIFIER_MOUSE_OVER, 0, 0, nullptr, false}}},
        {L"external.NotifyHtmlMouseOut()", {{kNotify, wire::manager::WM_PL_NOTIFIER_MOUSE_OUT, 0, 0, nullptr, false}}},
        {L"external.ApplyTemplate('Dear Sir')", {{kNotify, msg::WM_PL_APPLY_TEMPLATE, 0, 0, L"Dear Sir", false}}},
        {L"external.ApplyTemplate('')", {}},
        {L"external.UpdatePhraseText('fixed')", {{kNotify, msg::WM_PL_UPDATE_PHRASE_TEXT, 0, 0, L"fixed", false}}},
        {L"external.Help()", {{kNotify, msg::WM_PL_OPEN_HELP, 0, 0, nullptr, false}}},
        {L"external.OpenSampleText()", {{kNotify, msg::WM_PL_OPEN_SAMPLE_TEXT, 0, 0, nullptr, false}}},
        {L"Items(external.PhraseGrammerOptions())", {{kNotify, WM_USER + 200, 0, 0, nullptr, true}}},
        {L"Items(external.PhraseSpellingOptions())", {{kNotify, WM_USER + 201, 0, 0, nullptr, true}}},
        {L"Items(external.PhraseThesaurusOptions())", {{kNotify, WM_USER + 202, 0, 0, nullptr, true}}},
        {L"Items(external.PhraseEnrichmentOptions())", {{kNotify, WM_USER + 203, 0, 0, nullptr, true}}},
        {L"external.NotifySettingsChanged()", {{kResident, wire::manager::WM_PL_SETTINGS_CHANGED, 0, 0, nullptr, false}}},
        {L"external.ShowFBHelp()", {{kOwn, fb::WM_PL_FB_SHOW_HELP, 0, 0, nullptr, false}}},
        {L"external.DisableFBSession()", {{kOwn, fb::WM_PL_FB_DISABLE_SESSION, 0, 0, nullptr, false}}},
        {L"external.SimulatePlKey()", {{kOwn, fb::WM_PL_FB_SIMULATE_KEY, 0, 0, nullptr, false}}},
        {L"external.NotifyMouseOver()", {{kOwn, fb::WM_PL_FB_MOUSE_OVER, 0, 0, nullptr, false}}},
        {L"external.NotifyMouseOut()", {{kOwn, fb::WM_PL_FB_MOUSE_OUT, 0, 0, nullptr, false}}},
        {L"external.SetSize(300, 200)", {{kOwn, wire::generic::WM_PL_SET_SIZE, 0, MAKELONG(300, 200), nullptr, false}}},
        {L"external.SetSize(70000, 0)", {{kOwn, wire::generic::WM_PL_SET_SIZE, 0, 0, nullptr, true}}},
    };
    for (const auto& row : rows) {
        ClearAll();
        const std::wstring answer = Page(row.call);
        PumpPending();
        EXPECT_EQ(std::wstring::npos, answer.find(L"error")) << Narrow(row.call);
        for (Target target : {kNotify, kOwn, kResident}) {
            std::vector<Expected> expected;
            for (const Expected& e : row.messages) {
                if (e.target == target) expected.push_back(e);
            }
            const std::vector<Received>& got = Of(target);
            ASSERT_EQ(expected.size(), got.size()) << Narrow(row.call) << " at " << target << ": " << Describe(got);
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(expected[i].message, got[i].message) << Narrow(row.call);
                if (expected[i].text) EXPECT_EQ(expected[i].text, got[i].text) << Narrow(row.call);
                if (!expected[i].text && !expected[i].anyWParam) EXPECT_EQ(expected[i].wParam, got[i].wParam);
                if (!expected[i].anyWParam) EXPECT_EQ(expected[i].lParam, got[i].lParam) << Narrow(row.call);
            }
        }
    }
}

TEST_F(GenericScriptExternalTest, PageSizeIsHeldToTheScreenBeforeItIsPacked) {
    Page(L"external.SetSize(70000, 0)");
    PumpPending();
    const RECT area = GetDesktopWorkArea();
    const RECT now = pltest::RectOf(window->Handle());
    EXPECT_EQ(area.right - area.left, now.right - now.left);  // 70000 would have been 4464 in 16 bits
    EXPECT_EQ(1, now.bottom - now.top);
}

TEST_F(GenericScriptExternalTest, DataTheExternalGivesThePage) {
    EXPECT_EQ(L"1.0.6033.0", Page(L"external.Version()"));
    EXPECT_EQ(L"1.0.6033.0", Page(L"external.GetVersion()"));
    // A null text reaches the page as an empty one.
    EXPECT_EQ(L"", Page(L"external.GetTranslatePhrase()"));
    EXPECT_EQ(L"", Page(L"external.PhraseOriginalText()"));
    // No window of the system answers the option requests: the page still gets a list, an empty one.
    for (const wchar_t* list : {L"PhraseGrammerOptions", L"PhraseSpellingOptions", L"PhraseThesaurusOptions",
                                L"PhraseEnrichmentOptions"}) {
        EXPECT_EQ(L"[]", Page(std::wstring(L"Items(external.") + list + L"())")) << Narrow(list);
    }
    window->ScriptExternal()->SetTranslatePhrase(L"gannet");
    EXPECT_EQ(L"gannet", Page(L"external.GetTranslatePhrase()"));
}

TEST_F(GenericScriptExternalTest, ProfilesComeFromTheRegistryInItsOrder) {
    pltest::ScopedProductSubKey profiles(L"Profiles");
    EXPECT_EQ(L"[]", Page(L"Items(external.AvailableProfiles())"));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark\\Profiles", 0, nullptr, 0,
                                             KEY_SET_VALUE, nullptr, &key, nullptr));
    for (const auto& profile : {std::make_pair(L"General", 998), std::make_pair(L"Business", 3)}) {
        const DWORD number = static_cast<DWORD>(profile.second);
        RegSetValueExW(key, profile.first, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    }
    RegCloseKey(key);
    std::wstring expected = L"[";
    for (const ServerProfile& profile : LoadProfilesFromRegistry()) expected += (expected.size() > 1 ? L"|" : L"") + ToWide(profile.name);
    expected += L"]";
    EXPECT_EQ(2u, LoadProfilesFromRegistry().size());
    EXPECT_EQ(expected, Page(L"Items(external.AvailableProfiles())"));
}

TEST_F(GenericScriptExternalTest, HelpAddressIsTheUserGuideOnlineAndTheLocalPageOffline) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Penlark\\SoftwareUrls", 0, nullptr, 0,
                                             KEY_SET_VALUE, nullptr, &key, nullptr));
    const wchar_t guide[] = L"http://help.example/guide";
    RegSetValueExW(key, L"UserGuide", 0, REG_SZ, reinterpret_cast<const BYTE*>(guide), sizeof(guide));
    SetInternetGetConnectedStateForTesting(&Online);
    EXPECT_EQ(guide, Page(L"external.GetHelpURL()"));
    SetInternetGetConnectedStateForTesting(&Offline);
    EXPECT_EQ(FindHtmlFolder(nullptr) + L"welcome\\noconnection.html", Page(L"external.GetHelpURL()"));
    RegDeleteValueW(key, L"UserGuide");
    RegCloseKey(key);
}

TEST_F(GenericScriptExternalTest, PageLogTextIsNeverAFormat) {
    LogObserver observer(GetCurrentProcessId());
    ASSERT_TRUE(observer.IsRunning());
    Page(L"external.AddLog(2, 'width %d of %s')");
    ObservedLogRecord record;
    ASSERT_TRUE(observer.WaitForMessage(L"width %d of %s", 5000, &record));
    EXPECT_EQ(2, record.severity);
    EXPECT_EQ(6, record.category);  // LOGIC
    Page(L"external.AddStatistics('Dictionary:page')");
    EXPECT_EQ(L"Dictionary:page", host.statistics.back());
}

TEST_F(GenericScriptExternalTest, WindowOperationsOfThePage) {
    const HWND handle = window->Handle();
    // Blue in the page's notation is the colour value with blue in its third byte.
    Page(L"external.SetTransparentColor(0x0000FF)");
    EXPECT_NE(0, GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_LAYERED);
    COLORREF key = 0;
    BYTE alpha = 255;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(handle, &key, &alpha, &flags));
    EXPECT_EQ(0xFF0000u, key);
    EXPECT_EQ(static_cast<DWORD>(LWA_COLORKEY), flags);

    SetWindowPos(handle, nullptr, 10, 20, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    Page(L"external.DockWindow()");
    const RECT area = GetDesktopWorkArea();
    EXPECT_TRUE(pltest::SameRect(RECT{area.right - 300, area.bottom - 200, area.right, area.bottom}, pltest::RectOf(handle)))
        << pltest::Describe(pltest::RectOf(handle));

    Page(L"external.Maximize()");
    EXPECT_TRUE(pltest::SameRect(area, pltest::RectOf(handle))) << pltest::Describe(pltest::RectOf(handle));
    Page(L"external.Maximize()");
    EXPECT_EQ(300, pltest::RectOf(handle).right - pltest::RectOf(handle).left);

    Page(L"external.Close()");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); }));
}

// The methods that reach beyond the window, and how to tell whether each did.
struct Privileged {
    const wchar_t* call;
    std::function<bool(GenericScriptExternalTest&)> acted;
};

TEST_F(GenericScriptExternalTest, OnlyOurOwnPagesReachTheRegistryCookiesBoxesAndOtherPrograms) {
    const auto stored = [](const wchar_t* name) {
        std::wstring text;
        DWORD number = 0;
        return ReadRegistryString(HKEY_CURRENT_USER, kProductKey, name, text) ||
               ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, name, number);
    };
    const auto clean = [] {
        for (const wchar_t* name : {L"ToolTestText", L"ToolTestNumber", L"LanguageID"}) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
                RegDeleteValueW(key, name);
                RegCloseKey(key);
            }
        }
    };
    CreateRegistryKey(HKEY_CURRENT_USER, kProductKey);
    const std::vector<std::pair<const wchar_t*, std::function<bool()>>> rows = {
        {L"external.SetRegistryValue('ToolTestText', 'x')", [&] { return stored(L"ToolTestText"); }},
        {L"external.SetDWORDRegistryValue('ToolTestNumber', 5)", [&] { return stored(L"ToolTestNumber"); }},
        {L"external.SetLanguageID(7)", [&] { return stored(L"LanguageID"); }},
        {L"external.OpenDefaultBrowser('http://www.example/')", [&] { return !host.browserUrls.empty(); }},
        {L"external.ApplyTemplate('Dear Sir')",
         [&] { return !engine.Named(wire::engine::WM_PL_APPLY_TEMPLATE).empty(); }},
    };
    for (bool own : {true, false}) {
        if (!own) ShowRemotePage();
        for (const auto& row : rows) {
            clean();
            host.browserUrls.clear();
            ClearAll();
            EXPECT_EQ(std::wstring::npos, Page(row.first).find(L"error")) << Narrow(row.first);
            PumpPending();
            EXPECT_EQ(own, row.second()) << Narrow(row.first) << (own ? " on our page" : " on a remote page");
        }
    }
    // On the remote page the box and the cookies answer nothing, and no box waits for a person.
    EXPECT_EQ(L"0", Page(L"external.MsgBox('text', 'caption', 0)"));
    EXPECT_EQ(L"", Page(L"external.GetDomainCookies('http://127.0.0.1/')"));
    EXPECT_EQ(L"", Page(L"external.GetDomainCookie('http://127.0.0.1/', 'freeUserID')"));
    // What every page may read stays readable.
    EXPECT_EQ(L"1.0.6033.0", Page(L"external.GetVersion()"));
    clean();
}

TEST_F(GenericScriptExternalTest, OurPageThatLeadsToTheWebLosesItsPrivileges) {
    EXPECT_TRUE(window->ShowsOwnPage());
    Browser().FireBeforeNavigate(Browser().TopObject(), L"http://127.0.0.1:9/elsewhere");
    EXPECT_FALSE(window->ShowsOwnPage());
    host.browserUrls.clear();
    Page(L"external.OpenDefaultBrowser('http://www.example/')");
    EXPECT_TRUE(host.browserUrls.empty());
}

TEST_F(GenericScriptExternalTest, DefaultBrowserOpensOnlyPlainWebAddresses) {
    const struct {
        const wchar_t* argument;  // as the page writes it
        const wchar_t* opened;    // null: nothing is opened
    } cases[] = {
        {L"'http://www.example/page'", L"http://www.example/page"},
        {L"'HTTPS://secure.example/a?b=1'", L"HTTPS://secure.example/a?b=1"},
        {L"'file:///C:/Windows/notepad.exe'", nullptr},
        {L"'C:\\\\Windows\\\\notepad.exe'", nullptr},
        {L"'www.example'", nullptr},
        {L"'http://www.example/\" -arg'", nullptr},
        {L"'http://www.example/a b'", nullptr},
        {L"'http://www.example/\\r\\nx'", nullptr},
        {L"'javascript:alert(1)'", nullptr},
    };
    for (const auto& c : cases) {
        host.browserUrls.clear();
        Page(std::wstring(L"external.OpenDefaultBrowser(") + c.argument + L")");
        if (c.opened) {
            EXPECT_EQ(std::vector<std::wstring>{c.opened}, host.browserUrls) << Narrow(c.argument);
        } else {
            EXPECT_TRUE(host.browserUrls.empty()) << Narrow(c.argument);
        }
    }
}

// settings.ini beside the test program names the server the connection test asks.
class SettingsFile {
public:
    explicit SettingsFile(unsigned short port) : path_(GetModuleFolder(nullptr) + L"settings.ini") {
        DeleteFileW(path_.c_str());
        WritePrivateProfileStringW(L"main", L"Server", L"http://127.0.0.1", path_.c_str());
        WritePrivateProfileStringW(L"main", L"Port", std::to_wstring(port).c_str(), path_.c_str());
    }
    ~SettingsFile() { DeleteFileW(path_.c_str()); }

private:
    std::wstring path_;
};

TEST_F(GenericScriptExternalTest, ConnectionTestAnswersThePageThroughItsWindow) {
    pltest::HttpStandInServer server;
    ASSERT_TRUE(server.Start());
    SettingsFile settings(server.Port());
    server.SetAnswer("/", pltest::HttpScriptedAnswer::Text(200, "OK"));
    Page(L"external.TestConnection(3000)");
    ASSERT_TRUE(PumpUntil([&] { return !CallsTo(L"TestConnectionDone").empty(); }));
    EXPECT_EQ(std::vector<std::wstring>{L"true"}, CallsTo(L"TestConnectionDone"));
    ASSERT_EQ(1u, server.Requests().size());
    EXPECT_EQ("/", server.Requests()[0].path);
    EXPECT_EQ("application/x-www-form-urlencoded", server.Requests()[0].Header("Content-Type"));

    server.SetAnswer("/", pltest::HttpScriptedAnswer::Text(500, "down"));
    Page(L"external.TestConnection(3000)");
    ASSERT_TRUE(PumpUntil([&] { return CallsTo(L"TestConnectionDone").size() == 2; }));
    EXPECT_EQ(L"false", CallsTo(L"TestConnectionDone")[1]);
}

TEST_F(GenericScriptExternalTest, CloseDuringTheConnectionTestEndsItWithoutAnAnswer) {
    LogObserver observer(GetCurrentProcessId());
    pltest::HttpStandInServer server;
    ASSERT_TRUE(server.Start());
    SettingsFile settings(server.Port());
    pltest::HttpScriptedAnswer held = pltest::HttpScriptedAnswer::Text(200, "OK");
    held.delayMs = pltest::HttpScriptedAnswer::kNeverAnswer;
    server.SetAnswer("/", held);
    const HWND handle = window->Handle();
    Page(L"external.TestConnection(30000)");
    ASSERT_TRUE(server.WaitForRequests(1, 5000));
    Page(L"external.Close()");
    // The request is ended at once, not left to answer a window that is gone.
    EXPECT_TRUE(observer.WaitForMessage(L"[TestConnection] Aborting internet thread!", 5000));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(handle); }));
    server.Stop();
    PumpPending();
    for (const Received& m : window->received) EXPECT_NE(wire::generic::WM_PL_TEST_CONNECTION_DONE, m.message);
}

}  // namespace
}  // namespace pl
