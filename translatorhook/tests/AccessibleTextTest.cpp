// The search for the text under a point: through the system's accessibility objects of real windows
// of this thread, and through a tree of accessible objects of the test's own that shows which
// children the search takes and the bounds that keep a large tree from holding the application.
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "testing/support/Pump.h"
#include "translatorhook/AccessibleText.h"

namespace {

using pl::AccessibleSearchLimits;
using pl::FindTextElement;
using pl::GetTextAtPoint;

const wchar_t kPanelClass[] = L"PLTestAccessiblePanel";

class AccessibleWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kPanelClass;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClassW(&windowClass);
        main_ = CreateWindowExW(0, kPanelClass, L"accessible text", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 600, 400,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, main_);
    }
    void TearDown() override {
        if (main_) DestroyWindow(main_);
        pltest::PumpPending();
        CoUninitialize();
    }

    HWND Child(const wchar_t* className, const wchar_t* text, int x, int y, int width, int height) {
        HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | WS_BORDER, x, y, width, height, main_,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(nullptr, child);
        pltest::PumpPending();
        return child;
    }

    static POINT Inside(HWND window) {
        POINT point = {10, 10};
        ClientToScreen(window, &point);
        return point;
    }

    HWND main_ = nullptr;
};

TEST_F(AccessibleWindowsTest, AnEditAtThePointGivesItsTextAndOtherControlsNothing) {
    HWND edit = Child(L"EDIT", L"Under the pointer", 20, 20, 300, 30);
    HWND button = Child(L"BUTTON", L"Press", 20, 80, 100, 30);
    EXPECT_EQ(L"Under the pointer", GetTextAtPoint(Inside(edit)));
    EXPECT_EQ(L"", GetTextAtPoint(Inside(button)));
    POINT nowhere = {-20000, -20000};
    EXPECT_EQ(L"", GetTextAtPoint(nowhere));
}

// What the search asked of a fake tree.
struct SearchTrace {
    int elementsAsked = 0;  // objects whose own role was asked
    int deepestAsked = 0;
};

// An accessible object of a fake tree. Its children are objects given to it, simple elements (child
// ids without an object of their own), or, for a generated tree, made on demand: fanOut children per
// level for levelsBelow levels, none of them text.
class FakeElement : public pl::ComObject<FakeElement, IAccessible> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<FakeElement, IAccessible>(IID_IAccessible),
        pl::InterfaceEntryOf<FakeElement, IAccessible>(IID_IDispatch),
    };

    static pl::ComPtr<FakeElement> Make(SearchTrace* trace, long role, const wchar_t* value = L"") {
        FakeElement* element = new FakeElement(trace, role, value);
        element->AddRef();
        return pl::ComPtr<FakeElement>::Adopt(element);
    }
    static pl::ComPtr<FakeElement> Generated(SearchTrace* trace, int fanOut, int levelsBelow, int depth = 0) {
        pl::ComPtr<FakeElement> element = Make(trace, ROLE_SYSTEM_GROUPING);
        element->fanOut_ = fanOut;
        element->levelsBelow_ = levelsBelow;
        element->depth_ = depth;
        return element;
    }

    FakeElement* Add(const pl::ComPtr<FakeElement>& child) {
        child->SetDepth(depth_ + 1);
        children_.push_back({child, 0, L""});
        return child.Get();
    }
    void AddSimple(long role, const wchar_t* value) { children_.push_back({nullptr, role, value}); }

    // IDispatch: not used by the search.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return count ? (*count = 0, S_OK) : E_POINTER; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    STDMETHODIMP get_accParent(IDispatch** parent) override { return parent ? (*parent = nullptr, S_FALSE) : E_POINTER; }
    STDMETHODIMP get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = levelsBelow_ > 0 ? fanOut_ : static_cast<long>(children_.size());
        return S_OK;
    }
    STDMETHODIMP get_accChild(VARIANT id, IDispatch** child) override {
        if (!child) return E_POINTER;
        *child = nullptr;
        if (V_VT(&id) != VT_I4) return E_INVALIDARG;
        const long index = V_I4(&id) - 1;
        if (levelsBelow_ > 0) {
            if (index < 0 || index >= fanOut_) return E_INVALIDARG;
            *child = Generated(trace_, fanOut_, levelsBelow_ - 1, depth_ + 1).Detach();
            return S_OK;
        }
        if (index < 0 || index >= static_cast<long>(children_.size())) return E_INVALIDARG;
        if (!children_[index].object) return S_FALSE;  // a simple element
        *child = children_[index].object.Get();
        (*child)->AddRef();
        return S_OK;
    }
    STDMETHODIMP get_accRole(VARIANT id, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        V_VT(role) = VT_I4;
        if (V_VT(&id) == VT_I4 && V_I4(&id) != CHILDID_SELF) {
            const long index = V_I4(&id) - 1;
            if (index < 0 || index >= static_cast<long>(children_.size())) return E_INVALIDARG;
            V_I4(role) = children_[index].role;
            return S_OK;
        }
        ++trace_->elementsAsked;
        trace_->deepestAsked = std::max(trace_->deepestAsked, depth_);
        V_I4(role) = role_;
        return S_OK;
    }
    STDMETHODIMP get_accValue(VARIANT id, BSTR* value) override {
        if (!value) return E_POINTER;
        if (V_VT(&id) == VT_I4 && V_I4(&id) != CHILDID_SELF) {
            const long index = V_I4(&id) - 1;
            if (index < 0 || index >= static_cast<long>(children_.size())) return E_INVALIDARG;
            *value = SysAllocString(children_[index].value.c_str());
            return S_OK;
        }
        *value = SysAllocString(value_.c_str());
        return S_OK;
    }

    STDMETHODIMP get_accName(VARIANT, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_accDescription(VARIANT, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_accState(VARIANT, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_accHelp(VARIANT, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_accHelpTopic(BSTR*, VARIANT, long*) override { return E_NOTIMPL; }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_accFocus(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_accSelection(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_accDefaultAction(VARIANT, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP accSelect(long, VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP accLocation(long*, long*, long*, long*, VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP accNavigate(long, VARIANT, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP accHitTest(long, long, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP accDoDefaultAction(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    FakeElement(SearchTrace* trace, long role, const wchar_t* value) : trace_(trace), role_(role), value_(value) {}

    void SetDepth(int depth) {
        depth_ = depth;
        for (auto& child : children_) {
            if (child.object) child.object->SetDepth(depth + 1);
        }
    }

    struct Child {
        pl::ComPtr<FakeElement> object;  // null: a simple element, with the role and value below
        long role;
        std::wstring value;
    };

    SearchTrace* trace_;
    long role_;
    std::wstring value_;
    std::vector<Child> children_;
    int fanOut_ = 0;
    int levelsBelow_ = 0;
    int depth_ = 0;
};

VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    V_VT(&self) = VT_I4;
    V_I4(&self) = CHILDID_SELF;
    return self;
}

class AccessibleTreeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
    SearchTrace trace_;
};

TEST_F(AccessibleTreeTest, AnElementWithoutChildrenIsTakenWhenItIsText) {
    EXPECT_EQ(L"Leaf", FindTextElement(FakeElement::Make(&trace_, ROLE_SYSTEM_TEXT, L"Leaf").Get(), Self()));
    EXPECT_EQ(L"", FindTextElement(FakeElement::Make(&trace_, ROLE_SYSTEM_PUSHBUTTON, L"Button").Get(), Self()));
}

TEST_F(AccessibleTreeTest, TheFirstTextObjectBelowIsFoundAndSimpleElementsAreSkipped) {
    pl::ComPtr<FakeElement> root = FakeElement::Make(&trace_, ROLE_SYSTEM_CLIENT);
    root->AddSimple(ROLE_SYSTEM_TEXT, L"simple element");  // no object of its own: skipped
    root->Add(FakeElement::Make(&trace_, ROLE_SYSTEM_PUSHBUTTON, L"button"));
    FakeElement* group = root->Add(FakeElement::Make(&trace_, ROLE_SYSTEM_GROUPING));
    group->Add(FakeElement::Make(&trace_, ROLE_SYSTEM_STATICTEXT, L"label"));
    FakeElement* inner = group->Add(FakeElement::Make(&trace_, ROLE_SYSTEM_GROUPING));
    inner->Add(FakeElement::Make(&trace_, ROLE_SYSTEM_TEXT, L"Found below"));
    EXPECT_EQ(L"Found below", FindTextElement(root.Get(), Self()));
}

TEST_F(AccessibleTreeTest, TheSearchDescendsNoDeeperThanItsDepthBound) {
    pl::ComPtr<FakeElement> root = FakeElement::Make(&trace_, ROLE_SYSTEM_CLIENT);
    FakeElement* parent = root.Get();
    for (int level = 0; level < 40; ++level) parent = parent->Add(FakeElement::Make(&trace_, ROLE_SYSTEM_GROUPING));
    parent->Add(FakeElement::Make(&trace_, ROLE_SYSTEM_TEXT, L"Deep text"));

    AccessibleSearchLimits deep;
    deep.maxDepth = 64;
    EXPECT_EQ(L"Deep text", FindTextElement(root.Get(), Self(), deep));

    trace_ = SearchTrace();
    const AccessibleSearchLimits standard;
    EXPECT_EQ(L"", FindTextElement(root.Get(), Self(), standard));
    EXPECT_LE(trace_.deepestAsked, static_cast<int>(standard.maxDepth));
}

TEST_F(AccessibleTreeTest, ALargeTreeIsLeftAfterTheObjectBound) {
    // Eight children per object for eight levels: millions of objects, none of them text.
    pl::ComPtr<FakeElement> root = FakeElement::Generated(&trace_, 8, 8);
    const AccessibleSearchLimits standard;
    EXPECT_EQ(L"", FindTextElement(root.Get(), Self(), standard));
    EXPECT_GT(trace_.elementsAsked, 0);
    EXPECT_LE(trace_.elementsAsked, static_cast<int>(standard.maxObjects));
}

}  // namespace
