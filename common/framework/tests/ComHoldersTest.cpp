#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/framework/tests/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using pltest::NewProbe;

TEST(ComPtrTest, EveryReferenceTakenIsGivenBackOnce) {
    int destroyed = 0;
    {
        pl::ComPtr<IPersist> first = pl::ComPtr<IPersist>::Adopt(NewProbe(&destroyed));
        pl::ComPtr<IPersist> copy = first;               // shares
        pl::ComPtr<IPersist> moved = std::move(copy);    // takes over
        EXPECT_FALSE(copy);
        copy = moved;                                    // shares again
        pl::ComPtr<IPersist>& alias = copy;
        copy = alias;                                    // self-assignment keeps it
        ASSERT_TRUE(copy);
        pl::ComPtr<IPersist> viaCtor(first.Get());       // adds its own reference

        IPersist* handedOut = nullptr;
        EXPECT_EQ(S_OK, first.CopyTo(&handedOut));
        handedOut->Release();
        first.Reset();
        moved = nullptr;
        copy.Reset();
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);

    // Out() and Attach() let go of what was held before.
    int destroyedByOut = 0, destroyedByAttach = 0;
    pl::ComPtr<IPersist> holder = pl::ComPtr<IPersist>::Adopt(NewProbe(&destroyedByOut));
    *holder.Out() = NewProbe(&destroyedByAttach);
    EXPECT_EQ(1, destroyedByOut);
    holder.Attach(nullptr);
    EXPECT_EQ(1, destroyedByAttach);
}

TEST(ComPtrTest, AsQueriesAndFailsCleanlyOnNull) {
    int destroyed = 0;
    pl::ComPtr<IPersist> persist = pl::ComPtr<IPersist>::Adopt(NewProbe(&destroyed));
    pl::ComPtr<ISupportErrorInfo> errorInfo;
    EXPECT_EQ(S_OK, persist.As(errorInfo));
    EXPECT_TRUE(errorInfo);
    pl::ComPtr<IDispatch> dispatch;
    EXPECT_EQ(E_NOINTERFACE, persist.As(dispatch));
    EXPECT_FALSE(dispatch);
    pl::ComPtr<IPersist> empty;
    EXPECT_EQ(E_POINTER, empty.As(errorInfo));
    EXPECT_FALSE(errorInfo);
}

TEST(ComPtrTest, IsSameObjectComparesIdentity) {
    int destroyed = 0;
    pl::ComPtr<IPersist> a = pl::ComPtr<IPersist>::Adopt(NewProbe(&destroyed));
    pl::ComPtr<IPersist> b = pl::ComPtr<IPersist>::Adopt(NewProbe(&destroyed));
    pl::ComPtr<ISupportErrorInfo> aOther;
    ASSERT_EQ(S_OK, a.As(aOther));
    EXPECT_TRUE(pl::IsSameObject(a.Get(), aOther.Get()));
    EXPECT_FALSE(pl::IsSameObject(a.Get(), b.Get()));
    EXPECT_FALSE(pl::IsSameObject(a.Get(), nullptr));
    EXPECT_TRUE(pl::IsSameObject(nullptr, nullptr));
}

TEST(BstrTest, LengthsNullAndEmbeddedZeros) {
    struct Case {
        const char* label;
        pl::Bstr value;
        UINT length;
        std::wstring text;
        bool isNull;
    };
    Case cases[] = {
        {"null", pl::Bstr(static_cast<const wchar_t*>(nullptr)), 0, L"", true},
        {"empty", pl::Bstr(L""), 0, L"", false},
        {"embedded zero", pl::Bstr(L"a\0b", 3), 3, std::wstring(L"a\0b", 3), false},
        {"from wstring", pl::Bstr(std::wstring(L"x\0y", 3)), 3, std::wstring(L"x\0y", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.length, c.value.Length());
        EXPECT_EQ(c.text, c.value.ToString());
        EXPECT_EQ(c.isNull, c.value.IsNull());
        pl::Bstr copy = c.value.Copy();
        EXPECT_EQ(c.text, copy.ToString());
        if (!c.isNull) {
            EXPECT_NE(c.value.Get(), copy.Get());
        }
    }
}

TEST(BstrTest, OwnershipMovesThroughAdoptDetachAndMove) {
    pl::Bstr first(L"text");
    const BSTR raw = first.Get();
    pl::Bstr second = std::move(first);
    EXPECT_TRUE(first.IsNull());
    EXPECT_EQ(raw, second.Get());
    BSTR detached = second.Detach();
    EXPECT_TRUE(second.IsNull());
    pl::Bstr adopted = pl::Bstr::Adopt(detached);
    EXPECT_EQ(L"text", adopted.ToString());
}

// A VARIANT that holds an interface: the holder's copy, move and clear are visible in the object's life.
TEST(VariantTest, HeldInterfaceLivesExactlyAsLongAsItsHolders) {
    int destroyed = 0;
    pl::Variant original;
    V_VT(original.Out()) = VT_UNKNOWN;
    V_UNKNOWN(&original.Get()) = NewProbe(&destroyed);  // the variant owns this reference

    VARIANT copy;
    ASSERT_EQ(S_OK, original.CopyTo(&copy));
    original.Clear();
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(VT_EMPTY, original.Type());

    pl::Variant adopted;
    adopted.Attach(copy);
    EXPECT_EQ(VT_EMPTY, V_VT(&copy));
    pl::Variant moved = std::move(adopted);
    EXPECT_EQ(VT_EMPTY, adopted.Type());
    EXPECT_EQ(VT_UNKNOWN, moved.Type());
    EXPECT_EQ(0, destroyed);
    moved = pl::Variant(7L);
    EXPECT_EQ(1, destroyed);
}

TEST(VariantTest, ValueConstructors) {
    EXPECT_EQ(VT_I4, pl::Variant(42L).Type());
    EXPECT_EQ(42, V_I4(&pl::Variant(42L).Get()));
    EXPECT_EQ(VARIANT_TRUE, V_BOOL(&pl::Variant(true).Get()));
    EXPECT_EQ(VARIANT_FALSE, V_BOOL(&pl::Variant(false).Get()));
    pl::Variant text(std::wstring(L"a\0b", 3));
    ASSERT_EQ(VT_BSTR, text.Type());
    EXPECT_EQ(3u, SysStringLen(V_BSTR(&text.Get())));
    pl::Variant fromNull(static_cast<const wchar_t*>(nullptr));
    ASSERT_EQ(VT_BSTR, fromNull.Type());
    EXPECT_EQ(0u, SysStringLen(V_BSTR(&fromNull.Get())));

    VARIANT out;
    V_VT(&out) = VT_EMPTY;
    text.Detach(&out);
    EXPECT_EQ(VT_EMPTY, text.Type());
    EXPECT_EQ(VT_BSTR, V_VT(&out));
    VariantClear(&out);
}

TEST(SafeArrayTest, StringListsRoundTrip) {
    const std::vector<std::wstring> lists[] = {
        {},
        {L""},
        {L"first", L"", L"caf\u00e9 \U0001D11E"},
    };
    for (const auto& texts : lists) {
        SCOPED_TRACE(texts.size());
        pl::SafeArray array = pl::SafeArray::FromStrings(texts);
        ASSERT_FALSE(array.IsNull());
        EXPECT_EQ(texts.size(), array.Count());
        VARTYPE type = VT_EMPTY;
        EXPECT_EQ(S_OK, SafeArrayGetVartype(array.Get(), &type));
        EXPECT_EQ(VT_VARIANT, type);
        std::vector<std::wstring> back;
        EXPECT_EQ(S_OK, array.ToStrings(back));
        EXPECT_EQ(texts, back);

        // A copy is independent of its source.
        pl::SafeArray copy;
        ASSERT_EQ(S_OK, array.CopyTo(copy.Out()));
        array.Reset();
        EXPECT_EQ(S_OK, copy.ToStrings(back));
        EXPECT_EQ(texts, back);
    }
}

TEST(SafeArrayTest, ElementAccessIsBoundedAndTyped) {
    pl::SafeArray array = pl::SafeArray::CreateVector(VT_VARIANT, 2);
    ASSERT_FALSE(array.IsNull());
    EXPECT_EQ(S_OK, array.PutVariant(0, pl::Variant(42L).Get()));
    EXPECT_EQ(S_OK, array.PutVariant(1, pl::Variant(L"x").Get()));
    EXPECT_EQ(DISP_E_BADINDEX, array.PutVariant(2, pl::Variant(1L).Get()));
    pl::Variant element;
    EXPECT_EQ(DISP_E_BADINDEX, array.GetVariant(2, element));
    ASSERT_EQ(S_OK, array.GetVariant(0, element));
    EXPECT_EQ(42, V_I4(&element.Get()));
    std::vector<std::wstring> texts;
    EXPECT_EQ(S_OK, array.ToStrings(texts));  // numbers are given as text
    EXPECT_EQ((std::vector<std::wstring>{L"42", L"x"}), texts);

    pl::SafeArray numbers = pl::SafeArray::CreateVector(VT_I4, 1);
    EXPECT_EQ(DISP_E_TYPEMISMATCH, numbers.ToStrings(texts));
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(DISP_E_TYPEMISMATCH, numbers.PutVariant(0, pl::Variant(1L).Get()));

    pl::SafeArray none;
    EXPECT_EQ(0u, none.Count());
    EXPECT_EQ(E_POINTER, none.GetVariant(0, element));
}

TEST(SafeArrayTest, DestroyingTheArrayReleasesItsElements) {
    int destroyed = 0;
    {
        pl::SafeArray array = pl::SafeArray::CreateVector(VT_VARIANT, 1);
        pl::Variant element;
        V_VT(element.Out()) = VT_UNKNOWN;
        V_UNKNOWN(&element.Get()) = NewProbe(&destroyed);
        ASSERT_EQ(S_OK, array.PutVariant(0, element.Get()));  // the array holds its own reference
        element.Clear();
        EXPECT_EQ(0, destroyed);
        pl::SafeArray moved = std::move(array);
        EXPECT_TRUE(array.IsNull());
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);
}

}  // namespace
