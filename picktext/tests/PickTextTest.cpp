// The word-capture component as its callers use it: the library beside the test program, loaded by name
// and DllGetClassObject without registration, its capture object given request objects of its own for
// points in edit and rich edit controls of this process and of another one. Built in both trees, so the
// 32-bit and the 64-bit library are each tested in their own bitness.
#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <string>

#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/resident/CaptureComponent.h"
#include "common/wire/WireHandle.h"
#include "testing/programfolder/ProgramFolder.h"

namespace pl {
namespace {

#if defined(_WIN64)
const wchar_t kLibrary[] = L"PickTextX_x64.dll";
#else
const wchar_t kLibrary[] = L"PickTextX.dll";
#endif

typedef HRESULT(STDAPICALLTYPE* GetClassObjectFn)(REFCLSID, REFIID, void**);

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class Component {
public:
    Component() {
        module_ = LoadLibraryW((pltest::TestBinFolder() + kLibrary).c_str());
        if (module_) {
            getClassObject_ =
                reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
        }
    }
    ~Component() {
        if (module_) FreeLibrary(module_);
    }
    bool Loaded() const { return getClassObject_ != nullptr; }

    template <class Interface>
    ComPtr<Interface> Create(REFCLSID clsid, REFIID iid) {
        ComPtr<IClassFactory> factory;
        ComPtr<Interface> object;
        if (SUCCEEDED(getClassObject_(clsid, IID_IClassFactory, factory.OutVoid()))) {
            factory->CreateInstance(nullptr, iid, object.OutVoid());
        }
        return object;
    }

private:
    HMODULE module_ = nullptr;
    GetClassObjectFn getClassObject_ = nullptr;
};

struct Texts {
    HRESULT hr = E_FAIL;
    Bstr word, before, between;
};

class PickTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(component.Loaded()) << Narrow(kLibrary) << " is not beside the test program";
        capture = component.Create<IPickTextCapture>(CLSID_PickTextCapture, IID_IPickTextCapture);
        ASSERT_TRUE(capture);
        window = CreateWindowExW(0, L"STATIC", L"pick text test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 300,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        if (capture) capture->Stop();
        DestroyWindow(window);
    }

    HWND Control(const wchar_t* className, const wchar_t* text) {
        return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 460, 200, window, nullptr,
                               nullptr, nullptr);
    }

    // The screen point in the middle of the character at index (a little right of its left edge).
    static POINT PointOf(HWND control, int index, bool rich) {
        POINT point = {};
        if (rich) {
            POINTL at = {};
            SendMessageW(control, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), index);
            point.x = at.x;
            point.y = at.y;
        } else {
            const LRESULT at = SendMessageW(control, EM_POSFROMCHAR, index, 0);
            point.x = static_cast<short>(LOWORD(at));
            point.y = static_cast<short>(HIWORD(at));
        }
        point.x += 2;
        point.y += 4;
        ClientToScreen(control, &point);
        return point;
    }

    Texts Pick(HWND target, POINT point, POINT second, LONG count, LONG flags) {
        Texts texts;
        ComPtr<IPickTextRequest> request = component.Create<IPickTextRequest>(CLSID_PickTextRequest, IID_IPickTextRequest);
        if (!request) return texts;
        request->SetCount(count);
        request->SetReserved(0);
        request->SetWindow(HandleToWire(target));
        request->SetX(point.x);
        request->SetY(point.y);
        request->SetX2(second.x);
        request->SetY2(second.y);
        request->SetFlags(flags);
        ComPtr<IUnknown> result;
        texts.hr = capture->Capture(request.Get(), result.Out());
        ComPtr<IPickTextResult> found;
        if (result && SUCCEEDED(result.As(found))) {
            found->GetWord(texts.word.Out());
            found->GetTextBefore(texts.before.Out());
            found->GetTextBetween(texts.between.Out());
        }
        return texts;
    }

    Component component;
    ComPtr<IPickTextCapture> capture;
    HWND window = nullptr;
};

const wchar_t kText[] = L"The grey heron stood still. Then it caught a fish";

TEST_F(PickTextTest, WordUnderThePointOfEditAndRichEditControls) {
    ASSERT_NE(nullptr, LoadLibraryW(L"riched20.dll"));
    for (bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich edit" : "edit");
        const HWND control = Control(rich ? L"RichEdit20W" : L"EDIT", kText);
        ASSERT_NE(nullptr, control);
        const struct {
            int index;
            const wchar_t* word;
        } cases[] = {{0, L"The"}, {4, L"grey"}, {11, L"heron"}, {21, L"still"}, {38, L"caught"}};
        for (const auto& c : cases) {
            const POINT point = PointOf(control, c.index, rich);
            const Texts texts = Pick(control, point, point, 10, kPickWord);
            ASSERT_EQ(S_OK, texts.hr);
            EXPECT_EQ(c.word, texts.word.ToString()) << c.index;
            // Only what was asked for is there.
            EXPECT_TRUE(texts.before.IsNull());
            EXPECT_TRUE(texts.between.IsNull());
        }
        DestroyWindow(control);
    }
}

TEST_F(PickTextTest, TextBeforeThePointAndBetweenTwoPoints) {
    const HWND control = Control(L"EDIT", kText);
    const POINT fish = PointOf(control, 45, false);  // in "fish"
    const Texts before = Pick(control, fish, fish, 150, kPickCount);
    EXPECT_TRUE(before.word.IsNull());
    EXPECT_EQ(L"Then it caught a ", before.before.ToString());  // its sentence, up to the point

    const POINT grey = PointOf(control, 4, false);
    const POINT stood = PointOf(control, 15, false);
    const Texts between = Pick(control, grey, stood, 10, kPickWord | kPickRange);
    EXPECT_EQ(L"grey", between.word.ToString());
    EXPECT_EQ(L"grey heron ", between.between.ToString());
    DestroyWindow(control);
}

TEST_F(PickTextTest, NothingIsFoundOutsideAReadableControl) {
    const HWND control = Control(L"EDIT", kText);
    RECT rect = {};
    GetWindowRect(control, &rect);
    const POINT outside = {rect.right + 5, rect.bottom + 5};
    const POINT beyond = {rect.left + 400, rect.top + 150};  // inside, below the one line of text
    const HWND button = CreateWindowExW(0, L"BUTTON", L"Press me", WS_CHILD | WS_VISIBLE, 10, 230, 100, 30, window, nullptr,
                                        nullptr, nullptr);
    RECT buttonRect = {};
    GetWindowRect(button, &buttonRect);
    const POINT onButton = {buttonRect.left + 10, buttonRect.top + 10};
    const struct {
        const char* what;
        HWND target;
        POINT point;
    } cases[] = {
        {"outside the control", control, outside},
        {"a button", button, onButton},
        {"a window that is gone", reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0)), onButton},
        {"no window", nullptr, onButton},
    };
    for (const auto& c : cases) {
        const Texts texts = Pick(c.target, c.point, c.point, 10, kPickWord | kPickCount);
        EXPECT_EQ(S_OK, texts.hr) << c.what;
        EXPECT_TRUE(texts.word.IsNull()) << c.what;
        EXPECT_TRUE(texts.before.IsNull()) << c.what;
    }
    // Below the text the control answers the last position: the word before it, as at the caret.
    EXPECT_EQ(L"fish", Pick(control, beyond, beyond, 10, kPickWord).word.ToString());
    DestroyWindow(button);
    DestroyWindow(control);
}

// A request object that is not the component's own.
class ForeignRequest : public IPickTextRequest {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPickTextRequest)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP SetCount(LONG) override { return S_OK; }
    STDMETHODIMP SetReserved(LONG) override { return S_OK; }
    STDMETHODIMP SetWindow(INT64) override { return S_OK; }
    STDMETHODIMP SetX(LONG) override { return S_OK; }
    STDMETHODIMP SetY(LONG) override { return S_OK; }
    STDMETHODIMP SetX2(LONG) override { return S_OK; }
    STDMETHODIMP SetY2(LONG) override { return S_OK; }
    STDMETHODIMP SetFlags(LONG) override { return S_OK; }
};

TEST_F(PickTextTest, RequestsOfAnotherOriginAreRefused) {
    ForeignRequest foreign;
    ComPtr<IUnknown> result;
    EXPECT_EQ(E_INVALIDARG, capture->Capture(&foreign, result.Out()));
    EXPECT_FALSE(result);
    EXPECT_EQ(E_INVALIDARG, capture->Capture(nullptr, result.Out()));
    EXPECT_EQ(E_POINTER, capture->Capture(nullptr, nullptr));
}

TEST_F(PickTextTest, CaretOfTheForegroundThread) {
    const HWND control = Control(L"EDIT", kText);
    SetForegroundWindow(window);
    SetFocus(control);
    SendMessageW(control, EM_SETSEL, 9, 9);
    ASSERT_TRUE(pltest::PumpUntil([&] { return GetForegroundWindow() == window; }, 5000));
    INT64 caretWindow = 0;
    LONG x = 0, y = 0;
    ASSERT_EQ(S_OK, capture->GetCaret(&caretWindow, &x, &y));
    EXPECT_EQ(HandleToWire(control), caretWindow);
    RECT rect = {};
    GetWindowRect(control, &rect);
    EXPECT_GE(x, rect.left);
    EXPECT_LT(x, rect.right);
    EXPECT_EQ(E_POINTER, capture->GetCaret(nullptr, &x, &y));
    DestroyWindow(control);
}

TEST_F(PickTextTest, WordInAControlOfAnotherProcess) {
    for (const wchar_t* mode : {L"plain", L"richedit"}) {
        SCOPED_TRACE(Narrow(mode));
        pltest::ChildProcess target;
        const std::wstring title = std::wstring(L"pick text target ") + mode;
        ASSERT_TRUE(target.Start(pltest::TestBinFolder() + L"pl_target_window.exe",
                                 L"\"" + title + L"\" " + mode + L" \"heron stood in the reeds\""));
        const HWND frame = pltest::WaitForProcessWindow(target.Id(), L"PLTargetWindow", title.c_str(), 10000);
        ASSERT_NE(nullptr, frame);
        // The frame comes first, its control right after it.
        HWND control = nullptr;
        ASSERT_TRUE(pltest::PumpUntil([&] { return (control = GetWindow(frame, GW_CHILD)) != nullptr; }, 5000));
        // The first word sits at the control's top-left corner, in either kind of control.
        RECT rect = {};
        GetClientRect(control, &rect);
        POINT point = {4, 6};
        ClientToScreen(control, &point);
        const Texts texts = Pick(control, point, point, 10, kPickWord);
        EXPECT_EQ(S_OK, texts.hr);
        EXPECT_EQ(L"heron", texts.word.ToString());
        PostMessageW(frame, WM_CLOSE, 0, 0);
        target.WaitForExit(10000);
    }
}

}  // namespace
}  // namespace pl
