#include "common/html/JScriptFromCppInvoker.h"

#include <gtest/gtest.h>

#include "common/framework/ComHolders.h"
#include "testing/fakebrowser/FakeDocument.h"

namespace pl {
namespace {

// A page whose functions keep what they were given, for the test to read back.
const wchar_t kPage[] =
    L"var seen = '';"
    L"function Echo(a, b) { seen = typeof a + ':' + a + ',' + typeof b + ':' + b; return 'echo:' + a; }"
    L"function NoArguments() { seen = 'called ' + arguments.length; }"
    L"function Throws(a, b, n) { throw new Error('page failure'); }"
    L"function Veto() { return false; }";

class JScriptFromCppInvokerTest : public ::testing::Test {
protected:
    void SetUp() override {
        document_ = ComPtr<pltest::FakeDocument>(new pltest::FakeDocument(L"about:blank", record_, nullptr));
        ASSERT_HRESULT_SUCCEEDED(document_->FinalConstruct()) << "JScript is not available";
        ASSERT_HRESULT_SUCCEEDED(document_->RunScript(kPage));
        ASSERT_TRUE(invoker_.SetDocument(static_cast<IHTMLDocument*>(document_.Get())));
    }
    std::wstring Seen() { return document_->Engine().EvaluateText(L"seen"); }

    std::shared_ptr<pltest::BrowserRecord> record_ = std::make_shared<pltest::BrowserRecord>();
    ComPtr<pltest::FakeDocument> document_;
    JScriptFromCppInvoker invoker_;
};

TEST_F(JScriptFromCppInvokerTest, ArgumentsArriveInCallOrderWithTheirTypes) {
    bool failed = true;
    EXPECT_TRUE(invoker_.CallWithIntBool(L"Echo", 5, true, &failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(L"number:5,boolean:true", Seen());

    EXPECT_TRUE(invoker_.CallWithStrings(L"Echo", {L"first", L"second"}));
    EXPECT_EQ(L"string:first,string:second", Seen());

    EXPECT_TRUE(invoker_.CallWithBool(L"Echo", false));
    EXPECT_EQ(L"boolean:false,undefined:undefined", Seen());

    Variant number(static_cast<LONG>(-7));
    EXPECT_TRUE(invoker_.CallWithVariant(L"Echo", number.Get()));
    EXPECT_EQ(L"number:-7,undefined:undefined", Seen());

    EXPECT_TRUE(invoker_.Call(L"NoArguments"));
    EXPECT_EQ(L"called 0", Seen());
}

TEST_F(JScriptFromCppInvokerTest, ResultIsCopiedOnlyWhenAsked) {
    Variant result;
    EXPECT_TRUE(invoker_.CallWithString(L"Echo", L"x", nullptr, result.Out()));
    ASSERT_EQ(VT_BSTR, result.Type());
    EXPECT_STREQ(L"echo:x", V_BSTR(&result.Get()));

    Variant answer;
    EXPECT_TRUE(invoker_.Call(L"Veto", nullptr, answer.Out()));
    EXPECT_TRUE(IsScriptFalse(answer.Get()));
    EXPECT_TRUE(invoker_.CallWithString(L"Echo", L"dropped"));  // no result asked: nothing to fill
}

TEST_F(JScriptFromCppInvokerTest, MissingFunctionIsSkippedWithoutFailure) {
    bool failed = true;
    Variant result(static_cast<LONG>(42));
    EXPECT_FALSE(invoker_.CallWithString(L"OnExternalPaste", L"x", &failed, result.Out()));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(record_->scriptCalls.empty());
}

TEST_F(JScriptFromCppInvokerTest, ThrowingFunctionFailsAndThePageGoesOn) {
    bool failed = false;
    std::vector<Variant> values;
    values.emplace_back(std::wstring(L"a"));
    values.emplace_back(std::wstring(L"b"));
    values.emplace_back(static_cast<LONG>(3));
    EXPECT_FALSE(invoker_.CallWithArgs(L"Throws", {values[0].Get(), values[1].Get(), values[2].Get()}, &failed));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(invoker_.CallWithIntBool(L"Echo", 1, false, &failed));
    EXPECT_FALSE(failed);
}

TEST(JScriptFromCppInvoker, WithoutScriptObjectTheCallFails) {
    JScriptFromCppInvoker invoker;
    bool failed = false;
    EXPECT_FALSE(invoker.Call(L"Anything", &failed));
    EXPECT_TRUE(failed);

    auto record = std::make_shared<pltest::BrowserRecord>();
    ComPtr<pltest::FakeDocument> document(new pltest::FakeDocument(L"about:blank", record, nullptr));
    ASSERT_HRESULT_SUCCEEDED(document->FinalConstruct());
    document->SetScriptUnavailable(true);
    invoker.SetDocument(static_cast<IHTMLDocument*>(document.Get()));
    failed = false;
    EXPECT_FALSE(invoker.Call(L"Anything", &failed));
    EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace pl
