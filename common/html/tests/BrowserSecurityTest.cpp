#include "common/html/AmbientDispatch.h"
#include "common/html/BypassBrowserSecurity.h"

#include <mshtmdid.h>

#include <gtest/gtest.h>

#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"

namespace pl {
namespace {

const wchar_t kFolder[] = L"C:\\Penlark\\html\\english\\";
const wchar_t kOwnPage[] = L"file:///C:/Penlark/html/english/gui/index.html";
const wchar_t kWebPage[] = L"http://www.example.com/welcome.html";

TEST(AmbientDispatch, AnswersOnlyTheDownloadControl) {
    ComPtr<IDispatch> ambient;
    ASSERT_HRESULT_SUCCEEDED(CreateComInstance<CAmbientDispatch>(IID_IDispatch, ambient.OutVoid()));
    DISPPARAMS none = {};
    Variant value;
    EXPECT_EQ(S_OK, ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, value.Out(),
                                    nullptr, nullptr));
    ASSERT_EQ(VT_I4, value.Type());
    EXPECT_EQ(0x70, V_I4(&value.Get()));
    EXPECT_EQ(DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_BGSOUNDS, V_I4(&value.Get()));

    const DISPID kSilent = -5502;
    const DISPID others[] = {DISPID_AMBIENT_USERAGENT, kSilent, DISPID_AMBIENT_DLCONTROL + 1, 0, 1};
    for (DISPID id : others) {
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
                  ambient->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, value.Out(), nullptr, nullptr))
            << id;
    }
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(L"DLControl");
    EXPECT_EQ(E_NOTIMPL, ambient->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));

    ComPtr<ITypeInfo> info;
    ASSERT_HRESULT_SUCCEEDED(ambient->GetTypeInfo(0, 0, info.Out()));
    TYPEATTR* attributes = nullptr;
    ASSERT_HRESULT_SUCCEEDED(info->GetTypeAttr(&attributes));
    EXPECT_TRUE(IsEqualGUID(IID_IDispatch, attributes->guid));
    info->ReleaseTypeAttr(attributes);
}

// What the window has shown at the top level when the browser asks.
enum class Top { Nothing, FolderPage, OwnBlank, WebPage, WebSentToBlank };

void ShowAtTop(SharedPageTrust& trust, Top top) {
    switch (top) {
    case Top::Nothing: break;
    case Top::FolderPage:
        trust.NoteOwnNavigation(kOwnPage);
        trust.NoteTopLevelNavigation(kOwnPage);
        break;
    case Top::OwnBlank:  // SetHtml: the blank document, then the window's html written into it
        trust.NoteOwnNavigation(L"about:blank");
        trust.NoteTopLevelNavigation(L"about:blank");
        trust.NoteOwnHtmlWritten();
        break;
    case Top::WebPage: trust.NoteTopLevelNavigation(kWebPage); break;
    case Top::WebSentToBlank:
        trust.NoteTopLevelNavigation(kWebPage);
        trust.NoteTopLevelNavigation(L"about:blank");
        break;
    }
}

class BypassBrowserSecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComPtr<IServiceProvider> provider;
        ASSERT_HRESULT_SUCCEEDED(CreateComInstance<CBypassBrowserSecurity>(IID_IServiceProvider, provider.OutVoid(), trust_));
        provider_ = provider;
        ASSERT_HRESULT_SUCCEEDED(
            provider_->QueryService(SID_SInternetSecurityManager, IID_IInternetSecurityManager, manager_.OutVoid()));
    }

    std::shared_ptr<SharedPageTrust> trust_ = std::make_shared<SharedPageTrust>(kFolder);
    ComPtr<IServiceProvider> provider_;
    ComPtr<IInternetSecurityManager> manager_;
};

// The answers of the security manager, asked through its interface as the browser asks: the zone of a
// URL (MapUrlToZone) and the policy of an action (ProcessUrlAction). "Own" rows get the trusted zone
// and URLPOLICY_ALLOW with S_OK; every other row INET_E_DEFAULT_ACTION with the outputs untouched.
// Restricted rows are asked with the restricted zone's flags (a frame marked security="restricted").
struct SecurityCase {
    const char* what;
    Top top;
    const wchar_t* url;
    DWORD action;
    bool restricted;
    bool own;
};

const SecurityCase kSecurityCases[] = {
    {"a page of the folder", Top::FolderPage, kOwnPage, URLACTION_SCRIPT_RUN, false, true},
    {"a page of the folder under any top document", Top::WebPage, kOwnPage, URLACTION_ACTIVEX_RUN, false, true},
    {"a page of the folder in a restricted frame", Top::FolderPage, kOwnPage, URLACTION_SCRIPT_RUN, true, false},
    {"the window's own blank document", Top::OwnBlank, L"about:blank", URLACTION_SCRIPT_RUN, false, true},
    {"the window's own blank document, another action", Top::OwnBlank, L"about:blank", URLACTION_SCRIPT_PASTE, false,
     true},
    {"the restricted feedback frame of the own blank document", Top::OwnBlank, L"about:blank", URLACTION_SCRIPT_RUN,
     true, false},
    {"the restricted feedback frame asking for the host object", Top::OwnBlank, L"about:blank",
     URLACTION_ACTIVEX_OVERRIDE_OBJECT_SAFETY, true, false},
    {"a frame's blank document under a page of the folder", Top::FolderPage, L"about:blank", URLACTION_SCRIPT_RUN,
     false, false},
    {"a blank document before the window showed anything", Top::Nothing, L"about:blank", URLACTION_SCRIPT_RUN, false,
     false},
    {"a blank frame of a web page", Top::WebPage, L"about:blank", URLACTION_SCRIPT_RUN, false, false},
    {"a web page that sends the window to a blank page", Top::WebSentToBlank, L"about:blank", URLACTION_SCRIPT_RUN,
     false, false},
    {"a web page", Top::OwnBlank, kWebPage, URLACTION_SCRIPT_RUN, false, false},
    {"a file beside the folder", Top::OwnBlank, L"file:///C:/Penlark/html/english/../secret.html",
     URLACTION_SCRIPT_RUN, false, false},
    {"a system file", Top::FolderPage, L"file:///C:/Windows/win.ini", URLACTION_SCRIPT_RUN, false, false},
    {"no address", Top::OwnBlank, nullptr, URLACTION_SCRIPT_RUN, false, false},
};

TEST_F(BypassBrowserSecurityTest, AnswersByPageTopDocumentAndRestriction) {
    for (const SecurityCase& c : kSecurityCases) {
        SCOPED_TRACE(c.what);
        const auto trust = std::make_shared<SharedPageTrust>(kFolder);
        ShowAtTop(*trust, c.top);
        ComPtr<IInternetSecurityManager> manager;
        ASSERT_HRESULT_SUCCEEDED(CreateComInstance<CBypassBrowserSecurity>(IID_IInternetSecurityManager,
                                                                           manager.OutVoid(), trust));

        DWORD zone = 12345;
        const HRESULT zoneResult = manager->MapUrlToZone(c.url, &zone, c.restricted ? MUTZ_ENFORCERESTRICTED : 0);
        DWORD policy = 12345;
        const DWORD flags = PUAF_NOUI | (c.restricted ? PUAF_ENFORCERESTRICTED : 0);
        const HRESULT policyResult = manager->ProcessUrlAction(c.url, c.action, reinterpret_cast<BYTE*>(&policy),
                                                               sizeof(policy), nullptr, 0, flags, 0);
        if (c.own) {
            EXPECT_EQ(S_OK, zoneResult);
            EXPECT_EQ(static_cast<DWORD>(URLZONE_TRUSTED), zone);
            EXPECT_EQ(S_OK, policyResult);
            EXPECT_EQ(static_cast<DWORD>(URLPOLICY_ALLOW), policy);
        } else {
            EXPECT_EQ(INET_E_DEFAULT_ACTION, zoneResult);
            EXPECT_EQ(12345u, zone);
            EXPECT_EQ(INET_E_DEFAULT_ACTION, policyResult);
            EXPECT_EQ(12345u, policy);
        }
    }
}

TEST_F(BypassBrowserSecurityTest, PolicyBufferOfAnotherSizeIsTheBrowsersBusiness) {
    ShowAtTop(*trust_, Top::FolderPage);
    DWORD wide[2] = {7, 7};
    EXPECT_EQ(INET_E_DEFAULT_ACTION, manager_->ProcessUrlAction(kOwnPage, URLACTION_ACTIVEX_RUN,
                                                                reinterpret_cast<BYTE*>(wide), sizeof(wide), nullptr, 0, 0, 0));
    EXPECT_EQ(7u, wide[0]);
    EXPECT_EQ(INET_E_DEFAULT_ACTION, manager_->ProcessUrlAction(kOwnPage, URLACTION_ACTIVEX_RUN, nullptr, sizeof(DWORD),
                                                                nullptr, 0, 0, 0));
    EXPECT_EQ(E_INVALIDARG, manager_->MapUrlToZone(kOwnPage, nullptr, 0));
}

TEST_F(BypassBrowserSecurityTest, OnlyTheSecurityManagerServiceIsOffered) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, provider_->QueryService(IID_IServiceProvider, IID_IUnknown, &out));
    EXPECT_EQ(nullptr, out);
    // Through the service, the object's own interfaces.
    ComPtr<IServiceProvider> again;
    EXPECT_EQ(S_OK, provider_->QueryService(SID_SInternetSecurityManager, IID_IServiceProvider, again.OutVoid()));
    EXPECT_TRUE(IsSameObject(again.Get(), manager_.Get()));
    EXPECT_EQ(E_NOINTERFACE, provider_->QueryService(SID_SInternetSecurityManager, IID_IDispatch, &out));

    const DWORD kDefaults[] = {
        static_cast<DWORD>(manager_->SetSecuritySite(nullptr)),
        static_cast<DWORD>(manager_->GetSecurityId(kOwnPage, nullptr, nullptr, 0)),
        static_cast<DWORD>(manager_->SetZoneMapping(URLZONE_TRUSTED, kOwnPage, 0)),
        static_cast<DWORD>(manager_->QueryCustomPolicy(kOwnPage, GUID_NULL, nullptr, nullptr, nullptr, 0, 0)),
    };
    for (DWORD result : kDefaults) EXPECT_EQ(static_cast<DWORD>(INET_E_DEFAULT_ACTION), result);
}

}  // namespace
}  // namespace pl
