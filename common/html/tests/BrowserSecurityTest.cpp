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

class BypassBrowserSecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComPtr<IServiceProvider> provider;
        ASSERT_HRESULT_SUCCEEDED(CreateComInstance<CBypassBrowserSecurity>(IID_IServiceProvider, provider.OutVoid(), trust_));
        provider_ = provider;
        ASSERT_HRESULT_SUCCEEDED(
            provider_->QueryService(SID_SInternetSecurityManager, IID_IInternetSecurityManager, manager_.OutVoid()));
    }
    HRESULT Zone(const wchar_t* url, DWORD& zone) {
        zone = 12345;
        return manager_->MapUrlToZone(url, &zone, 0);
    }
    HRESULT Action(const wchar_t* url, DWORD& policy, DWORD size = sizeof(DWORD)) {
        policy = 12345;
        return manager_->ProcessUrlAction(url, URLACTION_ACTIVEX_RUN, reinterpret_cast<BYTE*>(&policy), size, nullptr, 0,
                                          0, 0);
    }

    std::shared_ptr<SharedPageTrust> trust_ = std::make_shared<SharedPageTrust>(kFolder);
    ComPtr<IServiceProvider> provider_;
    ComPtr<IInternetSecurityManager> manager_;
};

TEST_F(BypassBrowserSecurityTest, OwnPagesAreTrustedAndAllowedEverything) {
    DWORD zone = 0;
    EXPECT_EQ(S_OK, Zone(kOwnPage, zone));
    EXPECT_EQ(static_cast<DWORD>(URLZONE_TRUSTED), zone);
    DWORD policy = 0;
    EXPECT_EQ(S_OK, Action(kOwnPage, policy));
    EXPECT_EQ(static_cast<DWORD>(URLPOLICY_ALLOW), policy);
    // A policy buffer of another size is the browser's business.
    DWORD wide[2] = {7, 7};
    EXPECT_EQ(INET_E_DEFAULT_ACTION, manager_->ProcessUrlAction(kOwnPage, URLACTION_ACTIVEX_RUN,
                                                                reinterpret_cast<BYTE*>(wide), sizeof(wide), nullptr, 0, 0, 0));
    EXPECT_EQ(7u, wide[0]);
}

TEST_F(BypassBrowserSecurityTest, OtherPagesGetTheBrowsersOwnRules) {
    const wchar_t* others[] = {kWebPage, L"file:///C:/Penlark/html/english/../secret.html",
                               L"file:///C:/Windows/win.ini", L"about:blank"};
    for (const wchar_t* url : others) {
        DWORD zone = 0;
        EXPECT_EQ(INET_E_DEFAULT_ACTION, Zone(url, zone));
        EXPECT_EQ(12345u, zone);
        DWORD policy = 0;
        EXPECT_EQ(INET_E_DEFAULT_ACTION, Action(url, policy));
        EXPECT_EQ(12345u, policy);
    }
}

TEST_F(BypassBrowserSecurityTest, BlankDocumentFollowsTheTopDocument) {
    DWORD zone = 0;
    trust_->NoteOwnNavigation(L"about:blank");
    trust_->NoteTopLevelNavigation(L"about:blank");
    EXPECT_EQ(S_OK, Zone(L"about:blank", zone));
    trust_->NoteTopLevelNavigation(kWebPage);
    EXPECT_EQ(INET_E_DEFAULT_ACTION, Zone(L"about:blank", zone));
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
