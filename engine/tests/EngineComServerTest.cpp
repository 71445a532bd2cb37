// Registers PLEngine.dll in the Wine prefix and uses it as a client process would: by class id and
// program id, through the vtable and by name through IDispatch; reads back the registration and the
// type library.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PLEngine.h"
#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Registrar.h"
#include "testing/support/ComServerFixture.h"
#include "testing/support/Narrow.h"

namespace {

const wchar_t kAppId[] = L"{E7EF8154-4EB3-4E97-BF37-0D4614B047C7}";

using pltest::ClassesKeyExists;
using pltest::ClassesText;
using pltest::Narrow;

const std::wstring kEnrichmentKey = L"CLSID\\" + pl::GuidToString(CLSID_Enrichment);
const std::wstring kGenericKey = L"CLSID\\" + pl::GuidToString(CLSID_GenericHtmlWindow);
const std::wstring kLibId = pl::GuidToString(LIBID_PLEngineLib);

class EngineComServerTest : public pltest::ComServerTest {
protected:
    EngineComServerTest() : ComServerTest(L"PLEngine.dll") {}
};

TEST_F(EngineComServerTest, RegistrationWritesBothClassesTheirProgramIdsAndTheApplicationId) {
    const std::wstring module = ServerPath();
    struct Expected {
        std::wstring key;
        const wchar_t* name;
        std::wstring value;
    };
    const std::vector<Expected> expected = {
        {L"AppID\\" + std::wstring(kAppId), nullptr, L"PLEngine"},
        {L"AppID\\PLEngine.DLL", L"AppID", kAppId},
        {L"Tarvel.Enrichment.1", nullptr, L"Enrichment Class"},
        {L"Tarvel.Enrichment.1\\CLSID", nullptr, pl::GuidToString(CLSID_Enrichment)},
        {L"Tarvel.Enrichment", nullptr, L"Enrichment Class"},
        {L"Tarvel.Enrichment\\CLSID", nullptr, pl::GuidToString(CLSID_Enrichment)},
        {L"Tarvel.Enrichment\\CurVer", nullptr, L"Tarvel.Enrichment.1"},
        {kEnrichmentKey, nullptr, L"Enrichment Class"},
        {kEnrichmentKey, L"AppID", L"<no value>"},
        {kEnrichmentKey + L"\\ProgID", nullptr, L"Tarvel.Enrichment.1"},
        {kEnrichmentKey + L"\\VersionIndependentProgID", nullptr, L"Tarvel.Enrichment"},
        {kEnrichmentKey + L"\\InprocServer32", nullptr, module},
        {kEnrichmentKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {kEnrichmentKey + L"\\TypeLib", nullptr, kLibId},
        {L"PLEngine.PLGenericHtmlWnd.1\\CLSID", nullptr, pl::GuidToString(CLSID_GenericHtmlWindow)},
        {L"PLEngine.PLGenericHtmlWnd\\CurVer", nullptr, L"PLEngine.PLGenericHtmlWnd.1"},
        {kGenericKey, nullptr, L"PLGenericHtmlWnd Class"},
        {kGenericKey, L"AppID", kAppId},
        {kGenericKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {kGenericKey + L"\\TypeLib", nullptr, kLibId},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(Narrow(e.value), Narrow(ClassesText(e.key, e.name)))
            << Narrow(e.key) << " " << (e.name ? Narrow(e.name) : "");
    }
    EXPECT_TRUE(ClassesKeyExists(kEnrichmentKey + L"\\Programmable"));
    EXPECT_TRUE(ClassesKeyExists(L"TypeLib\\" + kLibId + L"\\1.0"));
    // The declared-only classes are not registered.
    EXPECT_FALSE(ClassesKeyExists(L"CLSID\\" + pl::GuidToString(CLSID_MainHtmlWindow)));
    EXPECT_FALSE(ClassesKeyExists(L"CLSID\\" + pl::GuidToString(CLSID_FloatingButton)));
}

TEST_F(EngineComServerTest, UnregistrationRemovesWhatItWroteAndLeavesTheSharedKeys) {
    ASSERT_EQ(S_OK, Exports().unregisterServer());
    for (const std::wstring& gone : {kEnrichmentKey, kGenericKey, std::wstring(L"Tarvel.Enrichment"),
                                     std::wstring(L"Tarvel.Enrichment.1"), std::wstring(L"PLEngine.PLGenericHtmlWnd"),
                                     std::wstring(L"PLEngine.PLGenericHtmlWnd.1"), L"AppID\\" + std::wstring(kAppId),
                                     std::wstring(L"AppID\\PLEngine.DLL"), L"TypeLib\\" + kLibId}) {
        EXPECT_FALSE(ClassesKeyExists(gone)) << Narrow(gone);
    }
    EXPECT_TRUE(ClassesKeyExists(L"AppID"));
    EXPECT_TRUE(ClassesKeyExists(L"CLSID"));
    // Registering again after an unregistration works as the first time.
    ASSERT_EQ(S_OK, Exports().registerServer());
    EXPECT_EQ("Tarvel.Enrichment.1", Narrow(ClassesText(L"Tarvel.Enrichment\\CurVer")));
}

TEST_F(EngineComServerTest, CreatesEnrichmentByClassIdAndByProgramIdAndCallsItThroughTheVtable) {
    CLSID fromProgId = {}, fromVersionedProgId = {};
    ASSERT_EQ(S_OK, CLSIDFromProgID(L"Tarvel.Enrichment", &fromProgId));
    ASSERT_EQ(S_OK, CLSIDFromProgID(L"Tarvel.Enrichment.1", &fromVersionedProgId));
    EXPECT_TRUE(IsEqualCLSID(CLSID_Enrichment, fromProgId));
    EXPECT_TRUE(IsEqualCLSID(CLSID_Enrichment, fromVersionedProgId));

    for (const CLSID& clsid : {CLSID_Enrichment, fromProgId}) {
        pl::ComPtr<IEnrichment> engine;
        ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IEnrichment, engine.OutVoid()));
        INT64 editor = -1;
        EXPECT_EQ(S_OK, engine->GetEditorWindow(&editor));
        EXPECT_EQ(0, editor);
        EXPECT_EQ(S_OK, engine->SetDefaultText(nullptr));
        pl::Bstr analysed;
        EXPECT_EQ(E_INVALIDARG, engine->AnalyzeSentence(nullptr, analysed.Out()));
        // Methods that need an editor do nothing without one.
        pl::Bstr text;
        EXPECT_EQ(S_OK, engine->GetEditorText(text.Out()));
        EXPECT_TRUE(text.IsNull());
        EXPECT_EQ(S_OK, engine->CloseEditor());

        // An unknown phrase: an empty word and four empty arrays of VARIANT.
        pl::Bstr word;
        pl::SafeArray grammar, spelling, thesaurus, enrichment;
        ASSERT_EQ(S_OK, engine->GetContextMenuData(4321, word.Out(), grammar.Out(), spelling.Out(), thesaurus.Out(),
                                                   enrichment.Out()));
        EXPECT_EQ(0u, word.Length());
        for (const pl::SafeArray* list : {&grammar, &spelling, &thesaurus, &enrichment}) {
            ASSERT_FALSE(list->IsNull());
            VARTYPE type = VT_EMPTY;
            ASSERT_EQ(S_OK, SafeArrayGetVartype(list->Get(), &type));
            EXPECT_EQ(VT_VARIANT, type);
            EXPECT_EQ(0u, list->Count());
        }
    }
}

TEST_F(EngineComServerTest, IDispatchFindsEveryMethodByNameWithItsDispatchId) {
    pl::ComPtr<IDispatch> engine;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Enrichment, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, engine.OutVoid()));
    const std::vector<std::pair<const wchar_t*, DISPID>> methods = {
        {L"GetEditorWindow", 6},    {L"LoadTextWithEvents", 3},    {L"CheckNewText", 4},
        {L"CheckText", 1},          {L"CheckNextText", 2},         {L"SetEngineEventsListener", 5},
        {L"OpenSettingsWindow", 10}, {L"OpenDictionaryWindow", 11}, {L"OpenTemplatesWindow", 12},
        {L"OpenWelcomeWindow", 13}, {L"OpenHelpWindow", 14},       {L"OpenPromotionWindow", 15},
        {L"AnalyzeSentence", 20},   {L"SetDefaultText", 21},       {L"SendTextToServer", 30},
        {L"GetWordInfoByStartPos", 31}, {L"GetContextMenuData", 32}, {L"Reset", 33},
        {L"CloseEditor", 34},       {L"CacheEditorText", 40},      {L"GetEditorText", 41},
        {L"GetPhraseText", 42},     {L"CacheWordsPos", 43},        {L"GetWordText", 44},
        {L"GetInterWordsText", 45},
    };
    for (const auto& method : methods) {
        LPOLESTR name = const_cast<LPOLESTR>(method.first);
        DISPID id = -1;
        EXPECT_EQ(S_OK, engine->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id)) << Narrow(method.first);
        EXPECT_EQ(method.second, id) << Narrow(method.first);
    }

    // A call by name: GetEditorWindow gives its out value as the result, a 64-bit integer.
    LPOLESTR name = const_cast<LPOLESTR>(L"GetEditorWindow");
    DISPID id = 0;
    ASSERT_EQ(S_OK, engine->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id));
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    pl::Variant result;
    ASSERT_EQ(S_OK, engine->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, result.Out(), nullptr, nullptr));
    EXPECT_EQ(VT_I8, result.Type());
    EXPECT_EQ(0, V_I8(&result.Get()));

    // AnalyzeSentence with an empty text sends nothing and leaves its answer empty.
    name = const_cast<LPOLESTR>(L"AnalyzeSentence");
    ASSERT_EQ(S_OK, engine->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id));
    pl::Variant empty(L"");
    DISPPARAMS one = {&empty.Get(), nullptr, 1, 0};
    pl::Variant analysed;
    ASSERT_TRUE(SUCCEEDED(engine->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &one, analysed.Out(),
                                         nullptr, nullptr)));
    EXPECT_TRUE(analysed.Type() == VT_EMPTY || (analysed.Type() == VT_BSTR && SysStringLen(V_BSTR(&analysed.Get())) == 0));
    // A null text is refused, also by name.
    pl::Variant null;
    V_VT(&null.Get()) = VT_BSTR;
    V_BSTR(&null.Get()) = nullptr;
    DISPPARAMS nullText = {&null.Get(), nullptr, 1, 0};
    EXCEPINFO exception = {};
    const HRESULT refused = engine->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &nullText, analysed.Out(),
                                           &exception, nullptr);
    EXPECT_TRUE(refused == E_INVALIDARG || (refused == DISP_E_EXCEPTION && exception.scode == E_INVALIDARG)) << std::hex << refused;
}

TEST_F(EngineComServerTest, ClassObjectsOnlyForTheTwoRegisteredClasses) {
    pl::ComPtr<IClassFactory> factory;
    EXPECT_EQ(S_OK, Exports().getClassObject(CLSID_Enrichment, IID_IClassFactory, factory.OutVoid()));
    EXPECT_EQ(S_OK, Exports().getClassObject(CLSID_GenericHtmlWindow, IID_IClassFactory, factory.OutVoid()));
    for (const CLSID& other : {CLSID_FloatingButton, CLSID_MainHtmlWindow, CLSID_FloatingMenu}) {
        EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, Exports().getClassObject(other, IID_IClassFactory, factory.OutVoid()));
    }
    EXPECT_EQ(E_INVALIDARG, Exports().getClassObject(CLSID_Enrichment, IID_IClassFactory, nullptr));
}

TEST_F(EngineComServerTest, CanUnloadOnlyAfterTheLastObjectIsReleased) {
    pl::ComPtr<IEnrichment> engine;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Enrichment, nullptr, CLSCTX_INPROC_SERVER, IID_IEnrichment, engine.OutVoid()));
    EXPECT_EQ(S_FALSE, CanUnloadNow());
    engine.Reset();
    EXPECT_EQ(S_OK, CanUnloadNow());
}

struct WindowSearch {
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchClass(HWND window, LPARAM context) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpW(name, search->className) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

// A window of this thread of the given class, or null.
HWND FindThreadWindow(const wchar_t* className) {
    WindowSearch search = {className, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &MatchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The library's DllMain does no work at detach: with its last object its windows are gone, so a message
// still queued for one of them finds nothing of the unloaded library to run.
TEST_F(EngineComServerTest, AfterTheLastObjectTheLibraryUnloadsWithNothingLeftToServe) {
    pl::ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, Exports().getClassObject(CLSID_Enrichment, IID_IClassFactory, factory.OutVoid()));
    pl::ComPtr<IEnrichment> engine;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IEnrichment, engine.OutVoid()));
    factory.Reset();
    const HWND engineWindow = FindThreadWindow(L"PLEngineSenderWnd");
    ASSERT_NE(nullptr, engineWindow);
    ASSERT_TRUE(PostMessageW(engineWindow, WM_TIMER, 1, 0));

    engine.Reset();
    EXPECT_FALSE(IsWindow(engineWindow));
    ASSERT_EQ(S_OK, CanUnloadNow());
    ASSERT_TRUE(UnregisterAndUnload());
    EXPECT_EQ(nullptr, GetModuleHandleW(ServerPath().c_str())) << "the library is still loaded";

    // Whatever is still queued reaches no procedure of the library (a live window of it would crash here).
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.hwnd == engineWindow) EXPECT_FALSE(IsWindow(message.hwnd));
        DispatchMessageW(&message);
    }
}

// The type library as a client sees it once it is registered.
class EngineTypeLibraryTest : public EngineComServerTest {
protected:
    void SetUp() override {
        EngineComServerTest::SetUp();
        ASSERT_EQ(S_OK, LoadRegTypeLib(LIBID_PLEngineLib, 1, 0, 0x409, library_.Out()));
    }
    void TearDown() override {
        library_.Reset();
        EngineComServerTest::TearDown();
    }

    pl::ComPtr<ITypeInfo> Info(REFGUID guid) {
        pl::ComPtr<ITypeInfo> info;
        EXPECT_EQ(S_OK, library_->GetTypeInfoOfGuid(guid, info.Out()));
        return info;
    }
    static WORD Flags(ITypeInfo* info) {
        TYPEATTR* attr = nullptr;
        if (FAILED(info->GetTypeAttr(&attr))) return 0;
        const WORD flags = attr->wTypeFlags;
        info->ReleaseTypeAttr(attr);
        return flags;
    }

    pl::ComPtr<ITypeLib> library_;
};

TEST_F(EngineTypeLibraryTest, LibraryAttributesAndEntries) {
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(S_OK, library_->GetLibAttr(&attr));
    EXPECT_EQ(1, attr->wMajorVerNum);
    EXPECT_EQ(0, attr->wMinorVerNum);
    EXPECT_EQ(0x409u, attr->lcid);
    EXPECT_EQ(SYS_WIN32, attr->syskind);
    library_->ReleaseTLibAttr(attr);
    pl::Bstr name, help;
    ASSERT_EQ(S_OK, library_->GetDocumentation(-1, name.Out(), help.Out(), nullptr, nullptr));
    EXPECT_EQ("PLEngineLib", Narrow(name.ToString()));
    EXPECT_EQ("PLEngine 1.0 Type Library", Narrow(help.ToString()));

    std::vector<std::string> names;
    for (UINT i = 0; i < library_->GetTypeInfoCount(); ++i) {
        pl::Bstr entry;
        library_->GetDocumentation(static_cast<INT>(i), entry.Out(), nullptr, nullptr, nullptr);
        names.push_back(Narrow(entry.ToString()));
    }
    // The entries in the library's own order.
    const std::vector<std::string> expected = {
        "IMainWndScriptExternal", "IGenericWndScriptExternal", "MainHtmlWindow", "IMainHtmlWindow", "Enrichment",
        "IEnrichment", "GenericHtmlWindow", "IGenericHtmlWindow", "tagRECT", "FloatingButton", "IFloatingButton",
        "FloatingMenu", "IFloatingMenu"};
    EXPECT_EQ(expected, names);
    pl::ComPtr<ITypeInfo> rect;
    ASSERT_EQ(S_OK, library_->GetTypeInfo(8, rect.Out()));
    TYPEATTR* rectAttr = nullptr;
    ASSERT_EQ(S_OK, rect->GetTypeAttr(&rectAttr));
    EXPECT_EQ(TKIND_RECORD, rectAttr->typekind);
    EXPECT_EQ(4, rectAttr->cVars);
    rect->ReleaseTypeAttr(rectAttr);
}

TEST_F(EngineTypeLibraryTest, InterfaceFlagsAsDeclared) {
    struct Case {
        const IID* iid;
        bool dual;
        bool nonExtensible;
    };
    for (const Case& c : {Case{&IID_IEnrichment, true, false}, Case{&IID_IMainHtmlWindow, true, true},
                          Case{&IID_IMainWndScriptExternal, true, true}, Case{&IID_IGenericWndScriptExternal, true, true},
                          Case{&IID_IGenericHtmlWindow, true, true}, Case{&IID_IFloatingButton, false, false}}) {
        pl::ComPtr<ITypeInfo> info = Info(*c.iid);
        ASSERT_TRUE(info);
        const WORD flags = Flags(info.Get());
        EXPECT_EQ(c.dual, (flags & TYPEFLAG_FDUAL) != 0) << Narrow(pl::GuidToString(*c.iid));
        EXPECT_EQ(c.nonExtensible, (flags & TYPEFLAG_FNONEXTENSIBLE) != 0) << Narrow(pl::GuidToString(*c.iid));
    }
    pl::Bstr help;
    ASSERT_EQ(S_OK, Info(IID_IGenericWndScriptExternal)->GetDocumentation(MEMBERID_NIL, nullptr, help.Out(), nullptr, nullptr));
    EXPECT_EQ("IDictionaryExternalDispatch Interface", Narrow(help.ToString()));
}

TEST_F(EngineTypeLibraryTest, ContextMenuListsAreArraysOfVariant) {
    pl::ComPtr<ITypeInfo> info = Info(IID_IEnrichment);
    ASSERT_TRUE(info);
    LPOLESTR name = const_cast<LPOLESTR>(L"GetContextMenuData");
    MEMBERID id = 0;
    ASSERT_EQ(S_OK, info->GetIDsOfNames(&name, 1, &id));
    EXPECT_EQ(32, id);
    // The dual interface's own description (not the dispatch view) lists the arguments as declared.
    HREFTYPE ref = 0;
    pl::ComPtr<ITypeInfo> dual = info;
    if (SUCCEEDED(info->GetRefTypeOfImplType(-1, &ref))) info->GetRefTypeInfo(ref, dual.Out());
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, dual->GetTypeAttr(&attr));
    const WORD functions = attr->cFuncs;
    dual->ReleaseTypeAttr(attr);
    bool found = false;
    for (UINT i = 0; i < functions; ++i) {
        FUNCDESC* function = nullptr;
        ASSERT_EQ(S_OK, dual->GetFuncDesc(i, &function));
        if (function->memid == 32) {
            found = true;
            ASSERT_EQ(6, function->cParams);
            for (int p = 2; p < 6; ++p) {
                const TYPEDESC& type = function->lprgelemdescParam[p].tdesc;
                ASSERT_EQ(VT_PTR, type.vt);
                ASSERT_EQ(VT_SAFEARRAY, type.lptdesc->vt);
                EXPECT_EQ(VT_VARIANT, type.lptdesc->lptdesc->vt);
            }
        }
        dual->ReleaseFuncDesc(function);
    }
    EXPECT_TRUE(found);
}

}  // namespace
