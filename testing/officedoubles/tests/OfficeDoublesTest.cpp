// The Office doubles, as the hook library will meet them: each is found in the running object table by
// its program id, is walked through IDispatch by name, keeps formatting per word, and raises Outlook's
// events through connection points. From another process the objects are reached through IDispatch
// (Wine's type-library marshaller builds no stub for these dual interfaces); Office's interface ids are
// checked on the same objects in this process, as the hook library inside Word or Outlook queries them.
#include <windows.h>
#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OfficeDouble.h"
#include "common/framework/ComHolders.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Guard.h"
#include "testing/officedoubles/OfficeDoubleClient.h"
#include "testing/officedoubles/OfficeVersions.h"
#include "testing/officedoubles/OutlookObjects.h"
#include "testing/officedoubles/WordObjects.h"

namespace pl::officedouble {
namespace {

constexpr DWORD kTimeoutMs = 15000;

// --- calls by name through IDispatch ---------------------------------------------------------------

Variant Arg(int value) { return Variant(static_cast<LONG>(value)); }
Variant Arg(const wchar_t* text) { return Variant(text); }

struct CallResult {
    HRESULT hr = E_FAIL;
    Variant value;
    std::wstring description;  // of a DISP_E_EXCEPTION
    SCODE scode = 0;
};

template <class... Args>
CallResult Call(IDispatch* object, const wchar_t* name, WORD flags, Args&&... args) {
    CallResult result;
    if (!object) return result;
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    result.hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(result.hr)) return result;
    Variant given[] = {Variant(), std::forward<Args>(args)...};
    const UINT count = sizeof...(Args);
    std::vector<VARIANT> reversed;  // DISPPARAMS takes the last argument first
    for (UINT i = count; i >= 1; --i) reversed.push_back(given[i].Get());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, count, 0};
    if (flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    EXCEPINFO exception = {};
    UINT argumentError = 0;
    result.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags,
                               &params, flags == DISPATCH_PROPERTYPUT ? nullptr : result.value.Out(), &exception,
                               &argumentError);
    if (result.hr == DISP_E_EXCEPTION) {
        result.description = BstrText(exception.bstrDescription);
        result.scode = exception.scode;
    }
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return result;
}

template <class... Args>
ComPtr<IDispatch> Object(IDispatch* object, const wchar_t* name, Args&&... args) {
    CallResult result = Call(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::forward<Args>(args)...);
    EXPECT_EQ(result.hr, S_OK) << "member " << std::string(name, name + wcslen(name));
    if (result.value.Type() != VT_DISPATCH) return ComPtr<IDispatch>();
    return ComPtr<IDispatch>(V_DISPATCH(&result.value.Get()));
}

template <class... Args>
std::wstring Text(IDispatch* object, const wchar_t* name, Args&&... args) {
    CallResult result = Call(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::forward<Args>(args)...);
    EXPECT_EQ(result.hr, S_OK) << "member " << std::string(name, name + wcslen(name));
    return result.value.Type() == VT_BSTR ? BstrText(V_BSTR(&result.value.Get())) : std::wstring(L"<not text>");
}

template <class... Args>
LONG Long(IDispatch* object, const wchar_t* name, Args&&... args) {
    CallResult result = Call(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::forward<Args>(args)...);
    EXPECT_EQ(result.hr, S_OK) << "member " << std::string(name, name + wcslen(name));
    Variant converted;
    if (FAILED(VariantChangeType(converted.Out(), &result.value.Get(), 0, VT_I4))) return -12345;
    return V_I4(&converted.Get());
}

// Call a member for its effect (a method, or a property put).
template <class... Args>
HRESULT Do(IDispatch* object, const wchar_t* name, Args&&... args) {
    return Call(object, name, DISPATCH_METHOD, std::forward<Args>(args)...).hr;
}
HRESULT Put(IDispatch* object, const wchar_t* name, Variant value) {
    return Call(object, name, DISPATCH_PROPERTYPUT, std::move(value)).hr;
}

ComPtr<IUnknown> RunningObject(const wchar_t* progId, HRESULT* status = nullptr) {
    CLSID clsid = {};
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    ComPtr<IUnknown> object;
    if (SUCCEEDED(hr)) hr = GetActiveObject(clsid, nullptr, object.Out());
    if (status) *status = hr;
    return object;
}

ComPtr<IDispatch> AsDispatch(IUnknown* object, REFIID iid) {
    ComPtr<IDispatch> dispatch;
    if (object) {
        EXPECT_EQ(object->QueryInterface(iid, dispatch.OutVoid()), S_OK);
    }
    return dispatch;
}

std::vector<int> Attributes(OfficeDoubleProcess& double_) {
    std::vector<std::wstring> values;
    EXPECT_TRUE(double_.Ok({L"format"}, &values));
    std::vector<int> attributes;
    if (values.empty()) return attributes;
    const std::wstring& list = values[0];
    size_t start = 0;
    while (start < list.size()) {
        size_t comma = list.find(L',', start);
        if (comma == std::wstring::npos) comma = list.size();
        attributes.push_back(std::stoi(list.substr(start, comma - start)));
        start = comma + 1;
    }
    return attributes;
}

class OleThread : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
    void TearDown() override { OleUninitialize(); }
};

// --- Word ------------------------------------------------------------------------------------------

class WordDouble : public OleThread {
protected:
    void SetUp() override {
        OleThread::SetUp();
        ASSERT_TRUE(word_.Start(L"winword.exe"));
        application_ = AsDispatch(RunningObject(L"Word.Application").Get(), IID_IDispatch);
        ASSERT_TRUE(application_);
    }
    void TearDown() override {
        application_ = nullptr;
        word_.Quit();
        OleThread::TearDown();
    }

    // A document whose words carry the attributes 1, 2, 3, ... in order.
    void FormattedWords(const std::wstring& text, const std::vector<std::pair<LONG, LONG>>& words) {
        ASSERT_TRUE(word_.Ok({L"settext", text}));
        for (size_t i = 0; i < words.size(); ++i) {
            ASSERT_TRUE(word_.Ok({L"setformat", std::to_wstring(words[i].first), std::to_wstring(words[i].second),
                                  std::to_wstring(i + 1)}));
        }
    }

    OfficeDoubleProcess word_;
    ComPtr<IDispatch> application_;
};

TEST_F(WordDouble, IsWinwordWithWordsWindowsAndFoundByItsProgId) {
    CLSID clsid = {};
    ASSERT_EQ(CLSIDFromProgID(L"Word.Application", &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_WordApplicationDouble));

    const std::vector<HWND> mains = testsupport::FindProcessWindows(word_.ProcessId(), L"OpusApp", nullptr);
    ASSERT_EQ(mains.size(), 1u);
    EXPECT_TRUE(FindWindowExW(mains[0], nullptr, L"_WwG", nullptr));

    ComPtr<IDispatch> itself = Object(application_.Get(), L"Application");
    EXPECT_TRUE(IsSameObject(itself.Get(), application_.Get()));
    EXPECT_EQ(Text(application_.Get(), L"Version"), L"11.0");
    EXPECT_EQ(Text(application_.Get(), L"Name"), L"Microsoft Word");
}

TEST_F(WordDouble, WalksTheMembersTheDocumentHandlerCalls) {
    ASSERT_TRUE(word_.Ok({L"settext", L"First line here.\rSecond, para.\r\rFourth"}));
    ASSERT_TRUE(word_.Ok({L"select", L"6", L"10"}));
    IDispatch* app = application_.Get();

    ComPtr<IDispatch> selection = Object(app, L"Selection");
    EXPECT_EQ(Text(selection.Get(), L"Text"), L"line");
    ComPtr<IDispatch> range = Object(selection.Get(), L"Range");
    EXPECT_EQ(Long(range.Get(), L"Start"), 6);
    EXPECT_EQ(Long(range.Get(), L"End"), 10);

    ComPtr<IDispatch> document = Object(app, L"ActiveDocument");
    ComPtr<IDispatch> documents = Object(app, L"Documents");
    EXPECT_EQ(Long(documents.Get(), L"Count"), 1);
    EXPECT_TRUE(IsSameObject(Object(documents.Get(), L"Item", Arg(1)).Get(), document.Get()));
    EXPECT_EQ(Text(Object(document.Get(), L"Content").Get(), L"Text"), L"First line here.\rSecond, para.\r\rFourth\r");

    // Words of a range: whole words, with their blanks; a word and its comma are two.
    ComPtr<IDispatch> second = Object(document.Get(), L"Range", Arg(17), Arg(30));
    ComPtr<IDispatch> words = Object(second.Get(), L"Words");
    ASSERT_EQ(Long(words.Get(), L"Count"), 4);
    EXPECT_EQ(Text(Object(words.Get(), L"Item", Arg(1)).Get(), L"Text"), L"Second");
    EXPECT_EQ(Text(Object(words.Get(), L"Item", Arg(2)).Get(), L"Text"), L", ");
    EXPECT_EQ(Long(Object(Object(second.Get(), L"FormattedText").Get(), L"Words").Get(), L"Count"), 4);
    EXPECT_NE(Call(words.Get(), L"Item", DISPATCH_METHOD, Arg(5)).hr, S_OK);

    // Paragraphs and their neighbours; Nothing beyond either end.
    ComPtr<IDispatch> paragraphs = Object(document.Get(), L"Paragraphs");
    ASSERT_EQ(Long(paragraphs.Get(), L"Count"), 4);
    ComPtr<IDispatch> first = Object(paragraphs.Get(), L"Item", Arg(1));
    EXPECT_EQ(Text(Object(first.Get(), L"Range").Get(), L"Text"), L"First line here.\r");
    ComPtr<IDispatch> next = Object(first.Get(), L"Next");
    EXPECT_EQ(Text(Object(next.Get(), L"Range").Get(), L"Text"), L"Second, para.\r");
    EXPECT_FALSE(Object(first.Get(), L"Previous"));
    EXPECT_FALSE(Object(Object(paragraphs.Get(), L"Item", Arg(4)).Get(), L"Next"));
    EXPECT_EQ(Text(Object(Object(next.Get(), L"Previous").Get(), L"Range").Get(), L"Text"), L"First line here.\r");
    EXPECT_EQ(Long(Object(selection.Get(), L"Sentences").Get(), L"Count"), 1);

    // Duplicate is a range of its own; SetRange, Start and End move one range only.
    ComPtr<IDispatch> copy = Object(range.Get(), L"Duplicate");
    EXPECT_EQ(Do(copy.Get(), L"SetRange", Arg(0), Arg(5)), S_OK);
    EXPECT_EQ(Text(copy.Get(), L"Text"), L"First");
    EXPECT_EQ(Long(range.Get(), L"Start"), 6);
    EXPECT_EQ(Put(copy.Get(), L"End", Arg(10)), S_OK);
    EXPECT_EQ(Put(copy.Get(), L"Start", Arg(6)), S_OK);
    EXPECT_EQ(Text(copy.Get(), L"Text"), L"line");

    // Select moves Word's selection; Collapse defaults to the start, 0 is the end.
    EXPECT_EQ(Do(Object(document.Get(), L"Range", Arg(0), Arg(5)).Get(), L"Select"), S_OK);
    std::vector<std::wstring> span;
    ASSERT_TRUE(word_.Ok({L"selection"}, &span));
    EXPECT_EQ(span, (std::vector<std::wstring>{L"0", L"5"}));
    EXPECT_EQ(Do(copy.Get(), L"Collapse", Arg(0)), S_OK);
    EXPECT_EQ(Long(copy.Get(), L"Start"), 10);
    EXPECT_EQ(Do(range.Get(), L"Collapse"), S_OK);
    EXPECT_EQ(Long(range.Get(), L"End"), 6);

    // Previous by word (2) and by paragraph (4); Nothing at the start.
    EXPECT_EQ(Text(Object(second.Get(), L"Previous", Arg(2)).Get(), L"Text"), L"\r");
    EXPECT_EQ(Text(Object(second.Get(), L"Previous", Arg(4)).Get(), L"Text"), L"First line here.\r");
    EXPECT_FALSE(Object(Object(document.Get(), L"Range", Arg(0), Arg(0)).Get(), L"Previous"));
}

TEST_F(WordDouble, WritingBackWordByWordKeepsEachWordsFormatting) {
    FormattedWords(L"alpha beta gamma", {{0, 5}, {6, 10}, {11, 16}});
    ComPtr<IDispatch> document = Object(application_.Get(), L"ActiveDocument");
    ComPtr<IDispatch> words = Object(Object(document.Get(), L"Content").Get(), L"Words");
    ASSERT_EQ(Long(words.Get(), L"Count"), 4);  // three words and the paragraph mark
    // Each word's text without its blank, as the document handler keeps its ranges; from the last to
    // the first, so that earlier positions stay where they were.
    const wchar_t* replacements[] = {L"ALPHA", L"BE", L"GAMMAS"};
    for (LONG i = 3; i >= 1; --i) {
        ComPtr<IDispatch> word = Object(words.Get(), L"Item", Arg(i));
        const LONG start = Long(word.Get(), L"Start");
        ASSERT_EQ(Do(word.Get(), L"SetRange", Arg(start), Arg(start + (i == 3 ? 5 : i == 2 ? 4 : 5))), S_OK);
        ASSERT_EQ(Put(word.Get(), L"Text", Arg(replacements[i - 1])), S_OK);
    }
    std::vector<std::wstring> text;
    ASSERT_TRUE(word_.Ok({L"text"}, &text));
    EXPECT_EQ(text[0], L"ALPHA BE GAMMAS\r");
    EXPECT_EQ(Attributes(word_), (std::vector<int>{1, 1, 1, 1, 1, 0, 2, 2, 0, 3, 3, 3, 3, 3, 3, 0}));
}

TEST_F(WordDouble, ReplacingTheWholeRangeLosesTheWordsFormatting) {
    FormattedWords(L"alpha beta gamma", {{0, 5}, {6, 10}, {11, 16}});
    ComPtr<IDispatch> range = Object(Object(application_.Get(), L"ActiveDocument").Get(), L"Range", Arg(0), Arg(16));
    ASSERT_EQ(Put(range.Get(), L"Text", Arg(L"ALPHA BE GAMMAS")), S_OK);
    // The range now covers the new text, all of it in the first word's formatting.
    EXPECT_EQ(Long(range.Get(), L"End"), 15);
    EXPECT_EQ(Attributes(word_), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
}

TEST_F(WordDouble, AMemberAskedToFailAnswersWordsErrorWithItsDescription) {
    ASSERT_TRUE(word_.Ok({L"settext", L"keep me"}));
    ASSERT_TRUE(word_.Ok({L"fail", L"Range.Text"}));
    ComPtr<IDispatch> range = Object(Object(application_.Get(), L"ActiveDocument").Get(), L"Range", Arg(0), Arg(4));
    CallResult put = Call(range.Get(), L"Text", DISPATCH_PROPERTYPUT, Arg(L"lose"));
    EXPECT_EQ(put.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(put.description, L"Command failed");
    EXPECT_EQ(put.scode, static_cast<SCODE>(0x800A1066));
    std::vector<std::wstring> text;
    ASSERT_TRUE(word_.Ok({L"text"}, &text));
    EXPECT_EQ(text[0], L"keep me\r");

    ASSERT_TRUE(word_.Ok({L"fail", L""}));
    EXPECT_EQ(Put(range.Get(), L"Text", Arg(L"lose")), S_OK);
}

TEST_F(WordDouble, QuittingLeavesTheRunningObjectTable) {
    application_ = nullptr;
    EXPECT_EQ(word_.Quit(), 0);
    HRESULT status = S_OK;
    EXPECT_FALSE(RunningObject(L"Word.Application", &status));
    EXPECT_EQ(status, MK_E_UNAVAILABLE);
}

// --- Outlook ---------------------------------------------------------------------------------------

// An event sink of the test: records each call of its events and answers ItemSend's Cancel.
class RecordingSink : public ComObject<RecordingSink, IDispatch> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<RecordingSink, IDispatch>(IID_IDispatch),
        InterfaceEntryOf<RecordingSink, IDispatch>(DIID_OutlookApplicationEvents),
        InterfaceEntryOf<RecordingSink, IDispatch>(DIID_OutlookInspectorsEvents),
        InterfaceEntryOf<RecordingSink, IDispatch>(DIID_OutlookInspectorEvents),
    };

    bool cancel = false;
    std::vector<DISPID> calls;
    LONG itemClass = 0;  // the Class of the last object argument, when it has one
    ComPtr<IUnknown> lastArgument;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        return GuardCom(L"RecordingSink::Invoke", [&]() -> HRESULT {
            calls.push_back(id);
            if (params && params->cArgs >= 1) {
                VARIANT& object = params->rgvarg[params->cArgs - 1];
                if (V_VT(&object) == VT_DISPATCH && V_DISPATCH(&object)) {
                    lastArgument = nullptr;
                    V_DISPATCH(&object)->QueryInterface(IID_IUnknown, lastArgument.OutVoid());
                    if (id == 0xF002) itemClass = ClassOf(V_DISPATCH(&object));
                }
            }
            if (id == 0xF002) {
                if (!params || params->cArgs != 2 || V_VT(&params->rgvarg[0]) != (VT_BOOL | VT_BYREF)) {
                    return DISP_E_TYPEMISMATCH;
                }
                if (cancel) *V_BOOLREF(&params->rgvarg[0]) = VARIANT_TRUE;
            }
            return S_OK;
        });
    }

    static LONG ClassOf(IDispatch* item) {
        DISPID classId = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(L"Class")};
        if (FAILED(item->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &classId))) return -1;
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        Variant value;
        if (FAILED(item->Invoke(classId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.Out(),
                                nullptr, nullptr)) ||
            value.Type() != VT_I4) {
            return -1;
        }
        return V_I4(&value.Get());
    }

    size_t Count(DISPID id) const {
        size_t n = 0;
        for (DISPID call : calls) n += call == id;
        return n;
    }
};

// A sink advised to one connection point of a source, unadvised at the end.
class Advised {
public:
    Advised(IUnknown* source, REFIID iid, RecordingSink* sink) {
        ComPtr<IConnectionPointContainer> container;
        EXPECT_EQ(source->QueryInterface(IID_IConnectionPointContainer, container.OutVoid()), S_OK);
        if (!container) return;
        EXPECT_EQ(container->FindConnectionPoint(iid, point_.Out()), S_OK);
        if (point_) {
            EXPECT_EQ(point_->Advise(static_cast<IDispatch*>(sink), &cookie_), S_OK);
        }
    }
    ~Advised() { Unadvise(); }
    void Unadvise() {
        if (point_ && cookie_) {
            EXPECT_EQ(point_->Unadvise(cookie_), S_OK);
        }
        cookie_ = 0;
    }

private:
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

ComPtr<RecordingSink> NewSink() {
    ComPtr<RecordingSink> sink;
    EXPECT_EQ(CreateComInstance<RecordingSink>(IID_IDispatch, sink.OutVoid()), S_OK);
    return sink;
}

class OutlookDouble : public OleThread {
protected:
    void StartOutlook(const std::wstring& release = L"2010") {
        ASSERT_TRUE(outlook_.Start(L"outlook.exe", L"--release " + release));
        application_ = AsDispatch(RunningObject(L"Outlook.Application").Get(), IID_IDispatch);
        ASSERT_TRUE(application_);
    }
    void TearDown() override {
        application_ = nullptr;
        outlook_.Quit();
        OleThread::TearDown();
    }

    std::wstring SendAndWait() {
        EXPECT_TRUE(outlook_.Ok({L"send"}));
        std::wstring state;
        PumpUntil([&] {
            std::vector<std::wstring> values;
            state = outlook_.Ok({L"sendstate"}, &values) ? values[0] : L"no answer";
            return state != L"pending";
        }, kTimeoutMs);
        return state;
    }

    OfficeDoubleProcess outlook_;
    ComPtr<IDispatch> application_;
};

TEST_F(OutlookDouble, IsFoundByItsProgIdWithTheVersionOfItsRelease) {
    const struct {
        const wchar_t* release;
        const wchar_t* major;
    } cases[] = {{L"2003", L"11."}, {L"2007", L"12."}, {L"2010", L"14."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.release, c.release + 4));
        StartOutlook(c.release);
        EXPECT_EQ(Text(application_.Get(), L"Version").rfind(c.major, 0), 0u);
        application_ = nullptr;
        EXPECT_EQ(outlook_.Quit(), 0);
    }
}

TEST_F(OutlookDouble, WalksInspectorsMailItemAndTheWordEditor) {
    StartOutlook();
    ASSERT_TRUE(outlook_.Compose(L"Status", L"New text\r\nFrom: Someone\r\nquoted"));
    IDispatch* app = application_.Get();
    ComPtr<IDispatch> inspectors = Object(app, L"Inspectors");
    ASSERT_EQ(Long(inspectors.Get(), L"Count"), 1);
    ComPtr<IDispatch> inspector = Object(inspectors.Get(), L"Item", Arg(1));
    EXPECT_TRUE(IsSameObject(inspector.Get(), Object(app, L"ActiveInspector").Get()));
    EXPECT_NE(Text(inspector.Get(), L"Caption").find(L"- Message"), std::wstring::npos);

    ComPtr<IDispatch> item = Object(inspector.Get(), L"CurrentItem");
    EXPECT_EQ(Long(item.Get(), L"Class"), 43);  // olMail
    EXPECT_EQ(Text(item.Get(), L"Subject"), L"Status");
    EXPECT_EQ(Text(item.Get(), L"Body"), L"New text\r\nFrom: Someone\r\nquoted");
    EXPECT_TRUE(IsSameObject(Object(item.Get(), L"GetInspector").Get(), inspector.Get()));

    // The Word editor: a Word document, whose Application is a Word of Outlook's version.
    ComPtr<IDispatch> document = Object(inspector.Get(), L"WordEditor");
    ASSERT_TRUE(document);
    ComPtr<IDispatch> word = Object(document.Get(), L"Application");
    EXPECT_EQ(Text(word.Get(), L"Version"), L"14.0");
    EXPECT_TRUE(IsSameObject(Object(word.Get(), L"ActiveDocument").Get(), document.Get()));
    ComPtr<IDispatch> paragraphs = Object(Object(document.Get(), L"Content").Get(), L"Paragraphs");
    ASSERT_EQ(Long(paragraphs.Get(), L"Count"), 3);
    EXPECT_EQ(Text(Object(Object(paragraphs.Get(), L"Item", Arg(2)).Get(), L"Range").Get(), L"Text"),
              L"From: Someone\r");

    // The compose window: the inspector's window, with the "_WwG" editor inside.
    ComPtr<IOleWindow> oleWindow;
    ASSERT_EQ(inspector->QueryInterface(IID_IOleWindow, oleWindow.OutVoid()), S_OK);
    HWND window = nullptr;
    ASSERT_EQ(oleWindow->GetWindow(&window), S_OK);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    EXPECT_EQ(owner, outlook_.ProcessId());
    EXPECT_TRUE(FindWindowExW(window, nullptr, L"_WwG", nullptr));

    // A refused Word editor (the user denied Outlook's security question) is an error with its text.
    ASSERT_TRUE(outlook_.Ok({L"fail", L"Inspector.WordEditor"}));
    CallResult refused = Call(inspector.Get(), L"WordEditor", DISPATCH_PROPERTYGET);
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.description, L"Command failed");
    ASSERT_TRUE(outlook_.Ok({L"fail", L""}));

    EXPECT_EQ(Do(inspector.Get(), L"Close", Arg(1)), S_OK);
    EXPECT_EQ(Long(inspectors.Get(), L"Count"), 0);
    EXPECT_FALSE(Object(app, L"ActiveInspector"));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(OutlookDouble, ItemSendHonoursCancelAndALetGoMailClosesItsInspector) {
    const struct {
        bool cancel;
        const wchar_t* state;
        LONG inspectorsAfter;
        size_t closeEvents;
    } cases[] = {{true, L"cancelled", 1, 0}, {false, L"sent", 0, 1}};
    StartOutlook();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancel ? "cancel" : "let go");
        ComPtr<RecordingSink> applicationEvents = NewSink(), inspectorsEvents = NewSink(), inspectorEvents = NewSink();
        applicationEvents->cancel = c.cancel;
        ComPtr<IDispatch> inspectors = Object(application_.Get(), L"Inspectors");
        Advised onApplication(application_.Get(), DIID_OutlookApplicationEvents, applicationEvents.Get());
        Advised onInspectors(inspectors.Get(), DIID_OutlookInspectorsEvents, inspectorsEvents.Get());

        ASSERT_TRUE(outlook_.Compose(L"Hello", L"Some text"));
        ASSERT_TRUE(PumpUntil([&] { return inspectorsEvents->Count(0xF001) == 1; }, kTimeoutMs));
        ComPtr<IDispatch> inspector = Object(inspectors.Get(), L"Item", Arg(1));
        EXPECT_TRUE(IsSameObject(inspectorsEvents->lastArgument.Get(), inspector.Get()));
        Advised onInspector(inspector.Get(), DIID_OutlookInspectorEvents, inspectorEvents.Get());

        EXPECT_EQ(SendAndWait(), c.state);
        EXPECT_EQ(applicationEvents->Count(0xF002), 1u);
        EXPECT_EQ(applicationEvents->itemClass, 43);
        EXPECT_TRUE(IsSameObject(applicationEvents->lastArgument.Get(), Object(inspector.Get(), L"CurrentItem").Get()));
        EXPECT_EQ(Long(inspectors.Get(), L"Count"), c.inspectorsAfter);
        EXPECT_EQ(inspectorEvents->Count(0xF008), c.closeEvents);
        if (c.cancel) {
            onInspector.Unadvise();
            EXPECT_EQ(Do(inspector.Get(), L"Close", Arg(1)), S_OK);
        } else {
            onInspector.Unadvise();  // the closed inspector still lets its sinks go
        }
    }
}

TEST_F(OutlookDouble, AMeetingRequestIsNoMailItem) {
    StartOutlook();
    ComPtr<RecordingSink> sink = NewSink();
    Advised advised(application_.Get(), DIID_OutlookApplicationEvents, sink.Get());
    ASSERT_TRUE(outlook_.Compose(L"Planning", L"", true));
    EXPECT_EQ(SendAndWait(), L"sent");
    EXPECT_EQ(sink->Count(0xF002), 1u);
    EXPECT_EQ(sink->itemClass, 53);  // olMeetingRequest
}

TEST_F(OutlookDouble, AnUnadvisedSinkHearsNothingAndQuitReachesTheAdvisedOnes) {
    StartOutlook();
    ComPtr<RecordingSink> gone = NewSink(), staying = NewSink();
    gone->cancel = true;
    Advised first(application_.Get(), DIID_OutlookApplicationEvents, gone.Get());
    Advised second(application_.Get(), DIID_OutlookApplicationEvents, staying.Get());
    first.Unadvise();
    ASSERT_TRUE(outlook_.Compose(L"", L"text"));
    EXPECT_EQ(SendAndWait(), L"sent");
    EXPECT_TRUE(gone->calls.empty());
    EXPECT_EQ(staying->Count(0xF002), 1u);

    ASSERT_TRUE(outlook_.Ok({L"quit"}));
    EXPECT_TRUE(PumpUntil([&] { return staying->Count(0xF007) == 1; }, kTimeoutMs));
    second.Unadvise();
    application_ = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(outlook_.Handle(), 0) == WAIT_OBJECT_0; }, kTimeoutMs));
}

// --- Office's interface ids, in this process --------------------------------------------------------

template <class Interface>
bool Answers(IUnknown* object, REFIID iid) {
    ComPtr<IUnknown> answer;
    return object && SUCCEEDED(object->QueryInterface(iid, answer.OutVoid())) && answer;
}

class OfficeObjects : public OleThread {};

TEST_F(OfficeObjects, AnswerOfficesInterfaceIdsAndRaiseTheirOwnEvents) {
    ComPtr<WordApplicationObject> word;
    ASSERT_EQ(CreateComInstance<WordApplicationObject>(IID_IWordApplication, word.OutVoid(), std::wstring(L"11.0")), S_OK);
    ASSERT_TRUE(word->AddDocument(L"Document1"));
    ComPtr<IWordDocument> document;
    ASSERT_EQ(word->get_ActiveDocument(document.Out()), S_OK);
    EXPECT_TRUE(Answers<IUnknown>(word.Get(), IID_IWordApplication));
    EXPECT_TRUE(Answers<IUnknown>(document.Get(), IID_IWordDocument));
    EXPECT_TRUE(Answers<IUnknown>(document.Get(), IID_IDispatch));

    WindowBase::RegisterWindowClass(kOutlookWindowClass);
    DocumentView::RegisterClass();
    ComPtr<OutlookApplicationObject> outlook;
    ASSERT_EQ(CreateComInstance<OutlookApplicationObject>(IID_IOutlookApplication, outlook.OutVoid(),
                                                          OutlookVersionText(OutlookRelease::Outlook2007)),
              S_OK);
    ASSERT_TRUE(outlook->Compose(L"Subject", L"Body", false));
    ComPtr<IOutlookInspector> inspector;
    ASSERT_EQ(outlook->ActiveInspector(inspector.Out()), S_OK);
    ComPtr<IDispatch> item, editor;
    ASSERT_EQ(inspector->get_CurrentItem(item.Out()), S_OK);
    ASSERT_EQ(inspector->get_WordEditor(editor.Out()), S_OK);
    ComPtr<IWordDocument> mailDocument;
    ASSERT_EQ(editor->QueryInterface(IID_IWordDocument, mailDocument.OutVoid()), S_OK);
    ComPtr<IWordApplication> mailWord;
    ASSERT_EQ(mailDocument->get_Application(mailWord.Out()), S_OK);
    ComPtr<IOutlookInspectors> inspectors;
    ASSERT_EQ(outlook->get_Inspectors(inspectors.Out()), S_OK);

    const struct {
        const char* what;
        IUnknown* object;
        const IID* iid;
    } cases[] = {
        {"Outlook's Application", static_cast<IOutlookApplication*>(outlook.Get()), &IID_IOutlookApplication},
        {"Inspector", inspector.Get(), &IID_IOutlookInspector},
        {"Inspector's window", inspector.Get(), &IID_IOleWindow},
        {"MailItem", item.Get(), &IID_IOutlookMailItem},
        {"the editor's Word", mailWord.Get(), &IID_IWordApplication},
        {"Application's events", static_cast<IOutlookApplication*>(outlook.Get()), &IID_IConnectionPointContainer},
        {"Inspectors' events", inspectors.Get(), &IID_IConnectionPointContainer},
        {"Inspector's events", inspector.Get(), &IID_IConnectionPointContainer},
    };
    for (const auto& c : cases) EXPECT_TRUE(Answers<IUnknown>(c.object, *c.iid)) << c.what;

    // Each source raises its own events only.
    const struct {
        IUnknown* source;
        const IID* raised;
        const IID* other;
    } sources[] = {
        {static_cast<IOutlookApplication*>(outlook.Get()), &DIID_OutlookApplicationEvents, &DIID_OutlookInspectorEvents},
        {inspectors.Get(), &DIID_OutlookInspectorsEvents, &DIID_OutlookApplicationEvents},
        {inspector.Get(), &DIID_OutlookInspectorEvents, &DIID_OutlookInspectorsEvents},
    };
    for (const auto& c : sources) {
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(c.source->QueryInterface(IID_IConnectionPointContainer, container.OutVoid()), S_OK);
        ComPtr<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(*c.raised, point.Out()), S_OK);
        IID iid = {};
        if (point) {
            EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
        }
        EXPECT_TRUE(IsEqualIID(iid, *c.raised));
        EXPECT_EQ(container->FindConnectionPoint(*c.other, point.Out()), CONNECT_E_NOCONNECTION);
        if (point) {
            EXPECT_EQ(point->Unadvise(77), CONNECT_E_NOCONNECTION);
        }
    }

    // A meeting request is no mail item.
    ASSERT_TRUE(outlook->Compose(L"Planning", L"", true));
    ComPtr<IOutlookInspector> meeting;
    ASSERT_EQ(outlook->ActiveInspector(meeting.Out()), S_OK);
    ComPtr<IDispatch> request;
    ASSERT_EQ(meeting->get_CurrentItem(request.Out()), S_OK);
    EXPECT_FALSE(Answers<IUnknown>(request.Get(), IID_IOutlookMailItem));

    outlook->Quit();
    EXPECT_EQ(outlook->InspectorCount(), 0);
}

// --- the installed release -------------------------------------------------------------------------

std::wstring ReadString(HKEY root, const wchar_t* path, const wchar_t* name, REGSAM view, bool* found) {
    wchar_t value[128] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    HKEY key = nullptr;
    *found = RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE | view, &key) == ERROR_SUCCESS &&
             RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
    if (key) RegCloseKey(key);
    return *found ? std::wstring(value) : std::wstring();
}

TEST(OfficeVersions, WriteTheCurrentVersionAndTheBitnessOfEachRelease) {
    const struct {
        OutlookRelease release;
        OfficeBitness bitness;
        const wchar_t* curVer;
        const wchar_t* bitnessValue;  // null: no value
    } cases[] = {
        {OutlookRelease::Outlook2003, OfficeBitness::X86, L"Outlook.Application.11", nullptr},
        {OutlookRelease::Outlook2007, OfficeBitness::X86, L"Outlook.Application.12", nullptr},
        {OutlookRelease::Outlook2010, OfficeBitness::X86, L"Outlook.Application.14", L"x86"},
        {OutlookRelease::Outlook2010, OfficeBitness::X64, L"Outlook.Application.14", L"x64"},
        {OutlookRelease::Outlook2010, OfficeBitness::Missing, L"Outlook.Application.14", nullptr},
    };
    // Start from a 2010 x64 installation, so that every later case must also remove what it replaces.
    ASSERT_TRUE(WriteOutlookInstallation(OutlookRelease::Outlook2010, OfficeBitness::X64));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.curVer, c.curVer + wcslen(c.curVer)));
        ASSERT_TRUE(WriteOutlookInstallation(c.release, c.bitness));
        bool found = false;
        EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, L"Outlook.Application\\CurVer", nullptr, 0, &found), c.curVer);
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            const std::wstring bitness =
                ReadString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Office\\14.0\\Outlook", L"Bitness", view, &found);
            EXPECT_EQ(found, c.bitnessValue != nullptr);
            if (c.bitnessValue) {
                EXPECT_EQ(bitness, c.bitnessValue);
            }
        }
    }
    RemoveOutlookInstallation();
    bool found = true;
    ReadString(HKEY_CLASSES_ROOT, L"Outlook.Application\\CurVer", nullptr, 0, &found);
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace pl::officedouble
