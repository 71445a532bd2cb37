// The editor proxy protocol on one thread: a client with its own embedded server (UseSingletonPlEditor
// 0), and the resident program's own client talking to the resident server. The nested sends are
// direct calls here, and the conversation is the same as across processes. Built in both trees.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/proxy/PLEngineClientProxy.h"
#include "common/services/Registry.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/proxypeer/FakeEnrichment.h"
#include "testing/proxypeer/RecordingClient.h"
#include "testing/proxypeer/RemoteClient.h"

namespace {

using namespace pl::wire;
using pltest::ClientCommand;
using pltest::ClientCommandKind;
using pltest::ClientEvent;
using pltest::ClientEventType;
using pltest::EventsAre;

class ProxyProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        previousCreator_ = pl::PLEngineServerProxy::SetEngineCreatorForTesting(&pltest::CreateFakeEngine);
        engine_ = pltest::FakeEnrichment::Create();
        pltest::SetNextFakeEngine(engine_);
    }
    void TearDown() override {
        pltest::SetNextFakeEngine(nullptr);
        pl::PLEngineServerProxy::SetEngineCreatorForTesting(previousCreator_);
        engine_->Release();
        CoUninitialize();
    }
    std::unique_ptr<pltest::RecordingClient> MakeClient(bool useSingleton) {
        return std::unique_ptr<pltest::RecordingClient>(
            new pltest::RecordingClient(useSingleton, [this](const ClientEvent& event) { events_.push_back(event); }));
    }
    std::vector<ClientEvent> TakeEvents() {
        std::vector<ClientEvent> taken;
        taken.swap(events_);
        return taken;
    }

    pl::PLEngineServerProxy::EngineCreator previousCreator_ = nullptr;
    pltest::FakeEnrichment* engine_ = nullptr;
    std::vector<ClientEvent> events_;
};

ClientCommand Check(const std::u16string& text, std::vector<pl::ProxyWordEntry> words) {
    ClientCommand command;
    command.kind = ClientCommandKind::CheckText;
    command.text = text;
    command.words = std::move(words);
    return command;
}

TEST_F(ProxyProtocolTest, WithTheSingletonOffTheClientsOwnServerAndEngineServeIt) {
    auto client = MakeClient(false);
    pl::PLEngineClientProxy& proxy = client->Proxy();
    EXPECT_FALSE(proxy.UsesSingleton());
    EXPECT_FALSE(proxy.EmbeddedServer().HasEngine());  // made when the first check connects

    ASSERT_EQ(S_OK, client->Execute(Check(u"Hi you", {{0, 0, u"Hi"}, {3, 0, u"you"}})));
    EXPECT_TRUE(proxy.IsEditorOpen());
    EXPECT_TRUE(proxy.EmbeddedServer().HasEngine());
    EXPECT_EQ(proxy.Window(), proxy.EmbeddedServer().ClientWindow());
    ASSERT_EQ(1u, engine_->checks.size());
    EXPECT_EQ(proxy.EmbeddedServer().Window(), engine_->checks[0].notify);
    EXPECT_TRUE(EventsAre(TakeEvents(), {
                                            {ClientEventType::EnumerateWords, 2},
                                            {ClientEventType::AssignIdToWord, 1, 0, u"Hi"},
                                            {ClientEventType::AssignIdToWord, 2, 3, u"you"},
                                            {ClientEventType::AssignIdToWordsDone},
                                        }));

    // The engine's outcome through both windows on this thread; the close is posted.
    const HWND server = proxy.EmbeddedServer().Window();
    engine_->editorText = L"Hi, you";
    EXPECT_EQ(1, SendMessageW(server, engine::WM_PL_APPLY_CHANGES, 0, 0));
    EXPECT_EQ(pltest::RecordingClient::kNextDocTextAnswer, SendMessageW(server, engine::WM_PL_IS_NEXT_DOC_TEXT, 0, 0));
    EXPECT_EQ(1, SendMessageW(server, engine::WM_PL_CHECK_NEXT_DOC_TEXT, 0, 0));
    EXPECT_EQ(1, SendMessageW(server, engine::WM_PL_OPEN_SAMPLE_TEXT, 0, 0));
    PostMessageW(server, engine::WM_PL_EDITOR_CLOSED, 2, 0);
    ASSERT_TRUE(pltest::PumpUntil([&] { return events_.size() >= 6; }, 5000));
    EXPECT_TRUE(EventsAre(TakeEvents(), {
                                            {ClientEventType::NotifySent, engine::WM_PL_APPLY_CHANGES},
                                            {ClientEventType::AppliedText, S_OK, 0, u"Hi, you"},
                                            {ClientEventType::NotifySent, engine::WM_PL_IS_NEXT_DOC_TEXT},
                                            {ClientEventType::NotifySent, engine::WM_PL_CHECK_NEXT_DOC_TEXT},
                                            {ClientEventType::NotifySent, engine::WM_PL_OPEN_SAMPLE_TEXT},
                                            {ClientEventType::NotifyPosted, engine::WM_PL_EDITOR_CLOSED, 2},
                                        }));
    EXPECT_EQ(nullptr, proxy.EmbeddedServer().ClientWindow());

    // The owner's end: the embedded server tells the client it ends (posted on to the notify window).
    ASSERT_EQ(S_OK, client->Execute(Check(u"again", {})));
    TakeEvents();
    proxy.ShutdownEmbeddedServer();
    EXPECT_FALSE(proxy.EmbeddedServer().HasEngine());
    ASSERT_TRUE(pltest::PumpUntil([&] { return !events_.empty(); }, 5000));
    EXPECT_TRUE(EventsAre(TakeEvents(), {{ClientEventType::NotifyPosted, proxy::WM_PL_PROXY_SHUTDOWN}}));
}

TEST_F(ProxyProtocolTest, UseSingletonPlEditorChoosesTheServer) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, pl::kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    RegCloseKey(key);
    struct Case {
        const wchar_t* name;
        DWORD type;
        DWORD value;
        bool singleton;
    } cases[] = {
        {L"0", REG_DWORD, 0, false},
        {L"1", REG_DWORD, 1, true},
        {L"missing", REG_NONE, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.singleton ? "singleton" : "embedded");
        pl::DeleteRegistryValue(HKEY_CURRENT_USER, pl::kProductKey, L"UseSingletonPlEditor");
        if (c.type == REG_DWORD) pl::StoreRegistryDword(HKEY_CURRENT_USER, pl::kProductKey, L"UseSingletonPlEditor", c.value);
        pl::PLEngineClientProxy proxy;
        EXPECT_EQ(c.singleton, proxy.UsesSingleton());
    }
    pl::DeleteRegistryValue(HKEY_CURRENT_USER, pl::kProductKey, L"UseSingletonPlEditor");
}

TEST_F(ProxyProtocolTest, TheResidentProgramsOwnClientUsesTheResidentServerWithoutAServerNoRequestSucceeds) {
    auto client = MakeClient(true);
    pl::PLEngineClientProxy& proxy = client->Proxy();
    // No server on the desktop: every request fails, the close and the dictionary do nothing.
    EXPECT_EQ(E_FAIL, client->Execute(Check(u"text", {})));
    EXPECT_FALSE(proxy.IsEditorOpen());
    std::wstring text;
    EXPECT_EQ(E_FAIL, proxy.GetEditorText(text));
    EXPECT_EQ(E_FAIL, proxy.OpenDictionaryWindow(L"w", L"", nullptr));
    EXPECT_EQ(E_FAIL, proxy.SendCheckText(L"next"));
    proxy.CloseEditor();

    // The resident server on this thread, found by its class.
    pl::PLEngineServerProxy server;
    ASSERT_TRUE(server.CreateHiddenWindow());
    const HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ClientCommand check = Check(u"", {});
    check.window = pl::HandleToWire(parent);
    ASSERT_EQ(S_OK, client->Execute(check));
    EXPECT_EQ(proxy.Window(), server.ClientWindow());
    EXPECT_EQ(parent, server.ClientParentWindow());
    EXPECT_EQ(S_OK, proxy.SendCheckText(L"next"));
    EXPECT_EQ(S_OK, proxy.GetEditorText(text));
    EXPECT_EQ(L"the editor's text", text);
    // A text delivered to the listener, and one to a client without one, which drops it.
    server.SetText(L"delivered");
    ClientCommand clear;
    clear.kind = ClientCommandKind::ClearListener;
    client->Execute(clear);
    server.SetText(L"dropped");
    server.AssignIdToWord(L"x", 1, 0);
    server.AssignIdToWordsDone();
    // Each check: the engine assigned no ids, so the end of the list came alone.
    EXPECT_TRUE(EventsAre(TakeEvents(), {
                                            {ClientEventType::AssignIdToWordsDone},
                                            {ClientEventType::EnumerateWords, 0},
                                            {ClientEventType::AssignIdToWordsDone},
                                            {ClientEventType::SetText, 0, 0, u"delivered"},
                                        }));
    EXPECT_EQ(2u, engine_->checks.size());
    proxy.CloseEditor();
    EXPECT_FALSE(proxy.IsEditorOpen());
    EXPECT_EQ(nullptr, server.ClientWindow());
    EXPECT_EQ(1, engine_->closeEditorCalls);
    DestroyWindow(parent);
}

TEST_F(ProxyProtocolTest, AServerWithoutAClientKeepsTheIdsAndSendsNothing) {
    pl::PLEngineServerProxy server;
    ASSERT_TRUE(server.CreateHiddenWindow());
    ASSERT_EQ(S_OK, server.CreateEngine());
    // Requests that need a client are answered 0 without one.
    EXPECT_EQ(0, SendMessageW(server.Window(), proxy::WM_PL_PROXY_GET_EDITOR_TEXT, 0, 0));
    EXPECT_EQ(0, SendMessageW(server.Window(), proxy::WM_PL_PROXY_CHECK_EMPTY_TEXT, 0, 0));
    EXPECT_EQ(0, SendMessageW(server.Window(), engine::WM_PL_APPLY_CHANGES, 0, 0));
    EXPECT_EQ(1, SendMessageW(server.Window(), proxy::WM_PL_PROXY_CLOSE_EDITOR, 0, 0));
    // Any other packet kind (and kind 7, which is not used) is answered 0.
    for (ULONG_PTR kind : {ULONG_PTR(0), ULONG_PTR(3), ULONG_PTR(7), ULONG_PTR(9)}) {
        const wchar_t text[] = L"x";
        COPYDATASTRUCT data = {kind, sizeof text, const_cast<wchar_t*>(text)};
        EXPECT_EQ(0, SendMessageW(server.Window(), WM_COPYDATA, reinterpret_cast<WPARAM>(server.Window()),
                                  reinterpret_cast<LPARAM>(&data)));
    }
    EXPECT_TRUE(engine_->checks.empty());
}

// A stand-in for the resident server that answers the connect and the empty check with what a test
// gives it.
class AnsweringServer : public pl::WindowBase {
public:
    LRESULT answer = 1;
    int connects = 0;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message != proxy::WM_PL_PROXY_CONNECT && message != proxy::WM_PL_PROXY_CHECK_EMPTY_TEXT) {
            return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        }
        if (message == proxy::WM_PL_PROXY_CONNECT) ++connects;
        result = answer;
        return true;
    }
};

TEST_F(ProxyProtocolTest, AnAnswerIsTakenAtItsFullWidth) {
    if (sizeof(LRESULT) < 8) GTEST_SKIP() << "a 32-bit LRESULT has no upper half";
    AnsweringServer server;
    pl::WindowBase::RegisterWindowClass(peer::kServerProxyClass);
    ASSERT_NE(nullptr, server.Create(peer::kServerProxyClass, L"", 0));
    pl::PLEngineClientProxy proxy(true);
    struct Case {
        const char* name;
        LRESULT answer;
        HRESULT expected;
    } cases[] = {
        {"accepted", 1, S_OK},
        {"E_ABORT as a 32-bit window procedure gives it", static_cast<LRESULT>(static_cast<LONG>(E_ABORT)), E_ABORT},
        {"a 1 in the low half only", static_cast<LRESULT>(0x100000001LL), E_FAIL},
        {"E_ABORT without its sign", static_cast<LRESULT>(0x80004004LL), E_FAIL},
        {"nothing", 0, E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer = c.answer;
        EXPECT_EQ(c.expected, proxy.CheckText(nullptr, nullptr, L""));
        EXPECT_EQ(c.expected == S_OK, proxy.IsEditorOpen());
        proxy.CloseEditor();
    }
    EXPECT_EQ(5, server.connects);
}

}  // namespace
