#include "common/framework/Automation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/framework/ComObject.h"

namespace {

// A scriptable object with a text property, a method whose answer shows the order of its arguments,
// one that raises an exception with a description, and one that answers an object (itself) or nothing.
class Scripted : public pl::ComObject<Scripted, IDispatch> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {pl::InterfaceEntryOf<Scripted, IDispatch>(IID_IDispatch)};
    enum : DISPID { kText = 1, kJoin, kRaise, kSelf, kNothing };

    std::wstring text = L"start";

    STDMETHODIMP GetTypeInfoCount(UINT* count) override { *count = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        static const wchar_t* const known[] = {L"Text", L"Join", L"Raise", L"Self", L"Nothing"};
        for (DISPID i = 0; i < 5; ++i)
            if (!lstrcmpiW(names[0], known[i])) { *ids = i + 1; return S_OK; }
        *ids = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                        UINT*) override {
        switch (id) {
        case kText:
            if (flags & DISPATCH_PROPERTYPUT) {
                if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTOPTIONAL;
                text = pl::BstrText(V_BSTR(&params->rgvarg[0]));
                return S_OK;
            }
            V_VT(result) = VT_BSTR;
            V_BSTR(result) = SysAllocString(text.c_str());
            return S_OK;
        case kJoin: {  // the arguments as the script wrote them, joined by commas
            std::wstring joined;
            for (UINT i = params->cArgs; i-- > 0;) {
                pl::Variant piece;
                VariantChangeType(piece.Out(), &params->rgvarg[i], 0, VT_BSTR);
                joined += (joined.empty() ? L"" : L",") + pl::BstrText(V_BSTR(&piece.Get()));
            }
            V_VT(result) = VT_BSTR;
            V_BSTR(result) = SysAllocString(joined.c_str());
            return S_OK;
        }
        case kRaise:
            exception->scode = E_ACCESSDENIED;
            exception->bstrDescription = SysAllocString(L"The document is locked.");
            return DISP_E_EXCEPTION;
        case kSelf:
            V_VT(result) = VT_DISPATCH;
            V_DISPATCH(result) = this;
            AddRef();
            return S_OK;
        case kNothing:
            V_VT(result) = VT_DISPATCH;
            V_DISPATCH(result) = nullptr;
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

pl::Automation MakeScripted(Scripted** raw) {
    pl::ComPtr<IDispatch> object;
    EXPECT_EQ(S_OK, pl::CreateComInstance<Scripted>(IID_IDispatch, object.OutVoid()));
    *raw = static_cast<Scripted*>(object.Get());
    return pl::Automation(object);
}

TEST(AutomationTest, PropertiesAndArgumentsTravelAsAScriptWritesThem) {
    Scripted* raw = nullptr;
    pl::Automation object = MakeScripted(&raw);
    std::wstring text;
    ASSERT_EQ(S_OK, object.GetText(L"Text", text));
    EXPECT_EQ(L"start", text);
    ASSERT_EQ(S_OK, object.PutText(L"text", L"changed"));
    EXPECT_EQ(L"changed", raw->text);

    pl::Bstr word(L"b");
    VARIANT wordArgument;
    VariantInit(&wordArgument);
    V_VT(&wordArgument) = VT_BSTR;
    V_BSTR(&wordArgument) = word.Get();
    pl::Variant joined;
    ASSERT_EQ(S_OK, object.Call(L"Join", {pl::LongArgument(1), wordArgument, pl::LongArgument(3)}, &joined));
    EXPECT_EQ(L"1,b,3", pl::BstrText(V_BSTR(&joined.Get())));
    EXPECT_EQ(S_OK, object.LastError().hr);
}

TEST(AutomationTest, FailuresKeepTheObjectsOwnWords) {
    Scripted* raw = nullptr;
    pl::Automation object = MakeScripted(&raw);
    EXPECT_EQ(E_ACCESSDENIED, object.Call(L"Raise"));
    EXPECT_EQ(E_ACCESSDENIED, object.LastError().hr);
    EXPECT_EQ(L"The document is locked.", object.LastError().description);
    EXPECT_FALSE(object.LastError().MessageText().empty());

    EXPECT_EQ(DISP_E_UNKNOWNNAME, object.Call(L"Missing"));
    EXPECT_TRUE(object.LastError().description.empty());

    pl::Automation self, nothing;
    EXPECT_EQ(S_OK, object.GetObject(L"Self", self));
    EXPECT_EQ(raw, static_cast<void*>(self.Get()));
    EXPECT_EQ(E_NOINTERFACE, object.GetObject(L"Nothing", nothing));
    EXPECT_FALSE(nothing);

    pl::Automation empty;
    std::wstring text = L"left";
    EXPECT_EQ(E_POINTER, empty.GetText(L"Text", text));
    EXPECT_TRUE(text.empty());
}

}  // namespace
