#include "translatorhook/AccessibleText.h"

#include <oleacc.h>

#include <utility>
#include <vector>

#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"

namespace pl {

namespace {

VARIANT SelfChild() {
    VARIANT self;
    VariantInit(&self);
    V_VT(&self) = VT_I4;
    V_I4(&self) = CHILDID_SELF;
    return self;
}

// The children that AccessibleChildren hands out, released however the search ends.
class ChildArray {
public:
    explicit ChildArray(size_t count) : items_(count) {
        for (VARIANT& v : items_) VariantInit(&v);
    }
    ~ChildArray() {
        for (VARIANT& v : items_) VariantClear(&v);
    }
    ChildArray(const ChildArray&) = delete;
    ChildArray& operator=(const ChildArray&) = delete;

    VARIANT* Data() { return items_.data(); }
    const VARIANT& operator[](size_t i) const { return items_[i]; }

private:
    std::vector<VARIANT> items_;
};

bool IsTextRole(IAccessible* object, const VARIANT& child) {
    pl::Variant role;
    if (FAILED(object->get_accRole(child, role.Out()))) return false;
    return role.Type() == VT_I4 && V_I4(&role.Get()) == ROLE_SYSTEM_TEXT;
}

// The element's value up to its first NUL (the answer carries one terminated text).
std::wstring ValueOf(IAccessible* object, const VARIANT& child) {
    pl::Bstr value;
    if (FAILED(object->get_accValue(child, value.Out())) || value.IsNull()) return std::wstring();
    return std::wstring(value.Get());
}

// A child as its own accessible object: given as one, or reached through get_accChild for a child
// id. Children without an object of their own (simple elements) give null.
pl::ComPtr<IAccessible> ChildObject(IAccessible* parent, const VARIANT& child) {
    pl::ComPtr<IAccessible> object;
    pl::ComPtr<IDispatch> dispatch;
    if (V_VT(&child) == VT_DISPATCH) {
        dispatch = pl::ComPtr<IDispatch>(V_DISPATCH(&child));
    } else if (V_VT(&child) == VT_I4) {
        if (parent->get_accChild(child, dispatch.Out()) != S_OK) dispatch.Reset();
    }
    if (dispatch) dispatch.As(object);
    return object;
}

struct PendingObject {
    pl::ComPtr<IAccessible> object;
    size_t depth;
};

}  // namespace

std::wstring GetTextAtPoint(POINT point, const AccessibleSearchLimits& limits) {
    pl::ComPtr<IAccessible> atPoint;
    pl::Variant child;
    if (FAILED(AccessibleObjectFromPoint(point, atPoint.Out(), child.Out())) || !atPoint) return std::wstring();
    return FindTextElement(atPoint.Get(), child.Get(), limits);
}

std::wstring FindTextElement(IAccessible* object, const VARIANT& child, const AccessibleSearchLimits& limits) {
    if (!object) return std::wstring();
    long childCount = 0;
    if (FAILED(object->get_accChildCount(&childCount))) childCount = 0;
    if (childCount <= 0) return IsTextRole(object, child) ? ValueOf(object, child) : std::wstring();

    std::vector<PendingObject> stack;
    stack.push_back({pl::ComPtr<IAccessible>(object), 0});
    size_t seen = 1;
    while (!stack.empty()) {
        PendingObject current = std::move(stack.back());
        stack.pop_back();
        long count = 0;
        if (FAILED(current.object->get_accChildCount(&count)) || count <= 0) continue;
        // Never ask for more children than the search may still look at.
        const size_t budget = limits.maxObjects > seen ? limits.maxObjects - seen : 0;
        if (budget == 0) break;
        const long wanted = static_cast<long>(static_cast<size_t>(count) < budget ? static_cast<size_t>(count) : budget);
        ChildArray children(static_cast<size_t>(wanted));
        long obtained = 0;
        const HRESULT hr = AccessibleChildren(current.object.Get(), 0, wanted, children.Data(), &obtained);
        if (FAILED(hr) || obtained < 0 || obtained > wanted) obtained = 0;

        const VARIANT self = SelfChild();
        for (long i = 0; i < obtained; ++i) {
            ++seen;
            pl::ComPtr<IAccessible> object = ChildObject(current.object.Get(), children[static_cast<size_t>(i)]);
            if (!object) continue;
            if (IsTextRole(object.Get(), self)) return ValueOf(object.Get(), self);
            // Objects at the deepest level are looked at but not opened.
            if (current.depth + 1 < limits.maxDepth) stack.push_back({object, current.depth + 1});
        }
    }
    return std::wstring();
}

}  // namespace pl
