// The engine's tool windows as the engine object opens them: through IEnrichment and through the
// messages its editor's page sends to the engine window. Each opens as its row of the table says
// (caption, rectangle, page, remembered position), an open one is raised instead of opened again, the
// pages' requests come back to the engine window, and Reset closes them all.
#include "engine/toolwindows/HtmlToolWindows.h"

#include <gtest/gtest.h>

#include "common/framework/ComHolders.h"
#include "common/html/PersistWindowPosition.h"
#include "common/services/Registry.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "engine/Enrichment.h"
#include "engine/toolwindows/tests/ToolWindowTestSupport.h"

namespace pl {
namespace {

using pltest::PumpPending;
using pltest::PumpUntil;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The machine-wide translator setting for the life of the object.
class BundledTranslator {
public:
    explicit BundledTranslator(DWORD value) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Penlark", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
        RegSetValueExW(key, L"IsBundledTranslator", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }
    ~BundledTranslator() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Penlark", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, L"IsBundledTranslator");
            RegCloseKey(key);
        }
    }
};

class HtmlToolWindowsTest : public ::testing::Test, public pltest::ToolWindowFixture {
protected:
    HtmlToolWindowsTest() : resident(L"Resident stand-in"), dictionaryKey(L"DictionaryDlg"), templatesKey(L"TemplatesDlg") {}

    void SetUp() override {
        for (const wchar_t* page : {L"dict\\index.html", L"welcome\\index.html", L"templates\\index.html",
                                    L"userGuide\\userguide.html", L"settings\\index.html"}) {
            std::wstring name = page;
            for (wchar_t& c : name) {
                if (c == L'\\') c = L'/';
            }
            pages.Write(page, std::wstring(pltest::kToolPageScript) + L"var page = '" + name + L"';");
        }
        host.resident = resident.Handle();
        UseHtmlToolWindows();
        ASSERT_HRESULT_SUCCEEDED(CreateComInstance<CEnrichment>(IID_IEnrichment, engine_.OutVoid()));
        object = static_cast<CEnrichment*>(engine_.Get());
    }
    void TearDown() override {
        if (engine_) engine_->Reset();
        engine_ = nullptr;
        SetEngineToolWindowsFactory(nullptr);
    }

    HWND EngineWindow() const { return object->Handle(); }
    // The top-level window with that caption, once its page has loaded.
    HWND Loaded(const wchar_t* caption) {
        const HWND window = FindWindowW(nullptr, caption);
        if (window) LoadPage();
        return window;
    }
    size_t Count(const std::wstring& statistic) const {
        size_t n = 0;
        for (const std::wstring& s : host.statistics) n += s == statistic;
        return n;
    }

    pltest::MessageSink resident;
    pltest::ScopedProductSubKey dictionaryKey, templatesKey;
    ComPtr<IEnrichment> engine_;
    CEnrichment* object = nullptr;
};

RECT Rect(LONG left, LONG top, LONG right, LONG bottom) { return RECT{left, top, right, bottom}; }

TEST_F(HtmlToolWindowsTest, EachWindowOpensAsItsRowSays) {
    const RECT area = GetDesktopWorkArea();
    const struct {
        const char* name;
        std::function<HRESULT()> open;
        const wchar_t* caption;
        const wchar_t* page;
        RECT rect;
    } rows[] = {
        {"dictionary", [&] { return static_cast<HRESULT>(SendMessageW(EngineWindow(), wire::engine::WM_PL_OPEN_DICTIONARY, 0, 0) == 1 ? S_OK : E_FAIL); },
         L"Penlark Dictionary", L"dict\\index.html", Rect(50, 100, 570, 450)},
        {"welcome", [&] { INT64 created = 0; return engine_->OpenWelcomeWindow(HandleToWire(resident.Handle()), &created); },
         L"Welcome to Penlark", L"welcome\\index.html", Rect(50, 100, 656, 670)},
        {"templates", [&] { return engine_->OpenTemplatesWindow(); }, L"Penlark Templates", L"templates\\index.html",
         Rect(50, 100, 770, 600)},
        {"help", [&] { return engine_->OpenHelpWindow(); }, L"Penlark Help", L"userGuide\\userguide.html",
         Rect(50, 50, 695, 740)},
        {"settings", [&] { return engine_->OpenSettingsWindow(); }, L"Penlark Settings", L"settings\\index.html",
         Rect(area.right - 430, area.bottom - 208, area.right, area.bottom)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(S_OK, row.open());
        const HWND window = Loaded(row.caption);
        ASSERT_NE(nullptr, window);
        EXPECT_TRUE(pltest::SameRect(row.rect, pltest::RectOf(window))) << pltest::Describe(pltest::RectOf(window));
        std::wstring page = row.page;
        for (wchar_t& c : page) {
            if (c == L'\\') c = L'/';
        }
        EXPECT_EQ(page, Page(L"page"));
    }
    EXPECT_EQ(1u, Count(L"Templates"));
}

TEST_F(HtmlToolWindowsTest, PageRequestsArriveInTheEnginesMessageMap) {
    // The templates page asks for help: the engine window opens the help window.
    ASSERT_EQ(S_OK, engine_->OpenTemplatesWindow());
    ASSERT_NE(nullptr, Loaded(L"Penlark Templates"));
    Page(L"external.Help()");
    EXPECT_NE(nullptr, FindWindowW(nullptr, L"Penlark Help"));
    // The welcome page's sample text goes on to the window the welcome window was opened for.
    INT64 created = 0;
    ASSERT_EQ(S_OK, engine_->OpenWelcomeWindow(HandleToWire(resident.Handle()), &created));
    const HWND welcome = Loaded(L"Welcome to Penlark");
    ASSERT_NE(nullptr, welcome);
    EXPECT_EQ(HandleToWire(welcome), created);
    Page(L"external.OpenSampleText()");
    ASSERT_TRUE(PumpUntil([&] { return !resident.Named(wire::engine::WM_PL_OPEN_SAMPLE_TEXT).empty(); }));
}

TEST_F(HtmlToolWindowsTest, AnOpenWindowIsRaisedInsteadOfOpenedAgain) {
    ASSERT_EQ(S_OK, engine_->OpenTemplatesWindow());
    const HWND templates = Loaded(L"Penlark Templates");
    ASSERT_NE(nullptr, templates);
    ASSERT_EQ(S_OK, engine_->OpenHelpWindow());
    ASSERT_NE(nullptr, Loaded(L"Penlark Help"));
    ASSERT_NE(templates, GetForegroundWindow());
    const size_t browsers = browsers_.Created();
    ASSERT_EQ(S_OK, engine_->OpenTemplatesWindow());
    EXPECT_TRUE(IsWindow(templates));
    EXPECT_EQ(browsers, browsers_.Created());  // no second window, no second page
    EXPECT_EQ(1u, Count(L"Templates"));
    EXPECT_EQ(templates, GetForegroundWindow());

    INT64 first = 0, second = 0;
    ASSERT_EQ(S_OK, engine_->OpenWelcomeWindow(0, &first));
    ASSERT_EQ(S_OK, engine_->OpenWelcomeWindow(0, &second));
    EXPECT_NE(0, first);
    EXPECT_EQ(first, second);  // the open one's handle comes back

    // The dictionary is raised and then shown again.
    SendMessageW(EngineWindow(), wire::engine::WM_PL_OPEN_DICTIONARY, 0, 0);
    const HWND dictionary = Loaded(L"Penlark Dictionary");
    ASSERT_NE(nullptr, dictionary);
    SendMessageW(EngineWindow(), wire::engine::WM_PL_OPEN_DICTIONARY, 0, 0);
    EXPECT_FALSE(IsWindow(dictionary));
    EXPECT_NE(nullptr, Loaded(L"Penlark Dictionary"));
}

TEST_F(HtmlToolWindowsTest, TranslatorModeHandsTheDictionaryToTheResidentProgram) {
    BundledTranslator translator(1);
    const size_t browsers = browsers_.Created();
    EXPECT_EQ(1, SendMessageW(EngineWindow(), wire::engine::WM_PL_OPEN_DICTIONARY, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return !resident.Named(wire::engine::WM_PL_OPEN_DICTIONARY).empty(); }));
    EXPECT_EQ(browsers, browsers_.Created());
    EXPECT_EQ(nullptr, FindWindowW(nullptr, L"Penlark Dictionary"));
}

TEST_F(HtmlToolWindowsTest, RememberedWindowsStoreTheirRectangle) {
    ASSERT_EQ(S_OK, engine_->OpenTemplatesWindow());
    const HWND templates = Loaded(L"Penlark Templates");
    ASSERT_NE(nullptr, templates);
    DWORD left = 0, right = 0;
    EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark\\TemplatesDlg", L"left", left));
    EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark\\TemplatesDlg", L"right", right));
    EXPECT_EQ(50u, left);
    EXPECT_EQ(770u, right);
    // Its minimum size holds while the user drags a border.
    RECT dragged = {100, 100, 200, 200};
    SendMessageW(templates, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&dragged));
    EXPECT_EQ(620, dragged.right);
    EXPECT_EQ(450, dragged.bottom);
}

TEST_F(HtmlToolWindowsTest, PromotionIsCentredAndShowsOnlyWebAddresses) {
    const RECT area = GetDesktopWorkArea();
    Bstr address(L"http://127.0.0.1:9/promotion.html");
    ASSERT_EQ(S_OK, engine_->OpenPromotionWindow(address.Get(), 501, 400));
    const HWND promotion = FindWindowW(nullptr, L"Penlark Promotion");
    ASSERT_NE(nullptr, promotion);
    ASSERT_EQ(1u, Browser().Navigations().size());
    EXPECT_EQ(L"http://127.0.0.1:9/promotion.html", Browser().Navigations()[0].url);
    Browser().SetPage(L"http://127.0.0.1:9/promotion.html", pltest::kToolPageScript);
    LoadPage();
    const LONG centreX = (area.left + area.right) / 2;
    const LONG centreY = (area.top + area.bottom) / 2;
    EXPECT_TRUE(pltest::SameRect(Rect(centreX - 250, centreY - 200, centreX + 250, centreY + 200), pltest::RectOf(promotion)))
        << pltest::Describe(pltest::RectOf(promotion));

    const size_t browsers = browsers_.Created();
    for (const wchar_t* refused : {L"file:///C:/Windows/system.ini", L"javascript:alert(1)", L"\"http://x.example/\"", L""}) {
        Bstr text(refused);
        EXPECT_EQ(S_OK, engine_->OpenPromotionWindow(text.Get(), 300, 300)) << Narrow(refused);
    }
    EXPECT_EQ(browsers, browsers_.Created());
}

TEST_F(HtmlToolWindowsTest, ResetClosesEveryToolWindow) {
    ASSERT_EQ(S_OK, engine_->OpenTemplatesWindow());
    ASSERT_EQ(S_OK, engine_->OpenHelpWindow());
    ASSERT_EQ(S_OK, engine_->OpenSettingsWindow());
    SendMessageW(EngineWindow(), wire::engine::WM_PL_OPEN_DICTIONARY, 0, 0);
    const HWND windows[] = {FindWindowW(nullptr, L"Penlark Templates"), FindWindowW(nullptr, L"Penlark Help"),
                            FindWindowW(nullptr, L"Penlark Settings"), FindWindowW(nullptr, L"Penlark Dictionary")};
    for (HWND window : windows) ASSERT_NE(nullptr, window);
    ASSERT_EQ(S_OK, engine_->Reset());
    for (HWND window : windows) EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(HasBrowser());
}

TEST_F(HtmlToolWindowsTest, EditorPageRequestsOpenTheirWindows) {
    const struct {
        UINT message;
        const wchar_t* caption;
    } rows[] = {
        {wire::engine::WM_PL_OPEN_TEMPLATES, L"Penlark Templates"},
        {wire::engine::WM_PL_OPEN_SETTINGS, L"Penlark Settings"},
        {wire::engine::WM_PL_OPEN_HELP, L"Penlark Help"},
    };
    for (const auto& row : rows) {
        SendMessageW(EngineWindow(), row.message, 0, 0);
        EXPECT_NE(nullptr, FindWindowW(nullptr, row.caption)) << Narrow(row.caption);
    }
}

}  // namespace
}  // namespace pl
