// The editor proxy protocol across process boundaries: the server in this 32-bit process (with a fake
// engine that this test plays), an application's client in a 32-bit and in a 64-bit peer process. Each
// scenario is a table of what must reach the client's listener and notify window, in order.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/proxy/PLEngineServerProxy.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/proxypeer/FakeEnrichment.h"
#include "testing/proxypeer/RemoteClient.h"

namespace {

using namespace pl::wire;
using pltest::ClientCommand;
using pltest::ClientCommandKind;
using pltest::ClientEventType;
using pltest::EventsAre;
using pltest::RemoteClient;

const wchar_t kBusyText[] = L"Penlark editor is already open. Please close the editor and try again.";

// Answers the first message box with that caption from a thread of its own, remembering its text.
class BoxAnswerer {
public:
    explicit BoxAnswerer(const wchar_t* caption) : caption_(caption) {
        thread_ = CreateThread(nullptr, 0, &BoxAnswerer::Main, this, 0, nullptr);
    }
    ~BoxAnswerer() { Wait(); }
    // Serves this thread (which shows the box) until the box was answered; false at the deadline.
    bool Wait(DWORD timeoutMs = 15000) {
        if (!thread_) return answered_;
        pltest::PumpUntil([&] { return WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }, timeoutMs);
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
        thread_ = nullptr;
        return answered_;
    }
    const std::wstring& Text() const { return text_; }

private:
    static DWORD WINAPI Main(void* self) {
        auto* me = static_cast<BoxAnswerer*>(self);
        const HWND box = pltest::FindDialogByCaption(me->caption_, 15000);
        if (!box) return 0;
        me->text_ = pltest::ReadDialogText(box);
        me->answered_ = pltest::PressDialogButton(box, IDOK);
        return 0;
    }

    std::wstring caption_;
    std::wstring text_;
    bool answered_ = false;
    HANDLE thread_ = nullptr;
};

ClientCommand Check(HWND parent, const std::u16string& text, std::vector<pl::ProxyWordEntry> words = {}) {
    ClientCommand command;
    command.kind = ClientCommandKind::CheckText;
    command.window = pl::HandleToWire(parent);
    command.text = text;
    command.words = std::move(words);
    return command;
}

const std::vector<pl::ProxyWordEntry> kWords = {{0, 0, u"Hi"}, {3, 0, u"you"}};

class ProxyCrossProcessTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        previousCreator_ = pl::PLEngineServerProxy::SetEngineCreatorForTesting(&pltest::CreateFakeEngine);
        engine_ = pltest::FakeEnrichment::Create();
        pltest::SetNextFakeEngine(engine_);
        // As the resident program has it: the window and the engine from the start.
        server_.reset(new pl::PLEngineServerProxy());
        ASSERT_TRUE(server_->CreateHiddenWindow());
        ASSERT_EQ(S_OK, server_->CreateEngine());
        target_ = CreateWindowExW(0, L"STATIC", L"target", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        server_.reset();
        pltest::SetNextFakeEngine(nullptr);
        pl::PLEngineServerProxy::SetEngineCreatorForTesting(previousCreator_);
        if (engine_) engine_->Release();
        DestroyWindow(target_);
        CoUninitialize();
    }

    std::unique_ptr<RemoteClient> StartClient(int bits) {
        std::unique_ptr<RemoteClient> client(new RemoteClient(bits, true));
        EXPECT_TRUE(client->Start()) << "the " << bits << "-bit peer did not start";
        return client;
    }
    // The engine plays its part at its notify window, the server's: as the engine, on this thread.
    LRESULT EngineSends(UINT message, WPARAM wParam = 0) { return SendMessageW(server_->Window(), message, wParam, 0); }
    // The busy box comes by a post to the server's own window, which a client's request (a send) does not
    // dispatch: whether a refusal is waiting is seen at once, and it is taken away, as a box would hold
    // this thread.
    bool BusyBoxPending() {
        MSG busy;
        return PeekMessageW(&busy, server_->Window(), proxy::WM_PL_PROXY_EDITOR_BUSY, proxy::WM_PL_PROXY_EDITOR_BUSY,
                            PM_REMOVE) != 0;
    }

    pl::PLEngineServerProxy::EngineCreator previousCreator_ = nullptr;
    pltest::FakeEnrichment* engine_ = nullptr;
    std::unique_ptr<pl::PLEngineServerProxy> server_;
    HWND target_ = nullptr;
};

TEST_P(ProxyCrossProcessTest, ACheckGivesTheWordsTheirIdsAndTheEditorsOutcomeReachesTheApplication) {
    auto client = StartClient(GetParam());
    ASSERT_EQ(S_OK, client->Run(Check(target_, u"Hi you", kWords)));
    EXPECT_TRUE(EventsAre(client->TakeEvents(), {
                                                    {ClientEventType::EnumerateWords, 2},
                                                    {ClientEventType::AssignIdToWord, 1, 0, u"Hi"},
                                                    {ClientEventType::AssignIdToWord, 2, 3, u"you"},
                                                    {ClientEventType::AssignIdToWordsDone},
                                                }));
    // The engine was asked with the client's parent, the server as its notify window, and the words.
    ASSERT_EQ(1u, engine_->checks.size());
    EXPECT_EQ(target_, engine_->checks[0].parent);
    EXPECT_EQ(server_->Window(), engine_->checks[0].notify);
    EXPECT_EQ(L"Hi you", engine_->checks[0].text);
    EXPECT_EQ(1, engine_->checks[0].multiLine);
    ASSERT_EQ(2u, engine_->checks[0].words.size());
    EXPECT_EQ(L"you", engine_->checks[0].words[1].text);
    EXPECT_EQ(3, engine_->checks[0].words[1].startPosition);
    EXPECT_NE(nullptr, server_->ClientWindow());
    EXPECT_EQ(target_, server_->ClientParentWindow());

    // The outcome: apply (the application reads the editor's text during it), a question whose answer
    // comes back, the page's load, and the close, which is posted and ends the client.
    engine_->editorText = L"Hi, you!";
    EXPECT_EQ(1, EngineSends(engine::WM_PL_APPLY_CHANGES));
    EXPECT_EQ(7, EngineSends(engine::WM_PL_IS_NEXT_DOC_TEXT));
    EXPECT_EQ(1, EngineSends(engine::WM_PL_EDITOR_LOADED));
    EXPECT_TRUE(PostMessageW(server_->Window(), engine::WM_PL_EDITOR_CLOSED, 1, 0));
    ASSERT_TRUE(client->WaitForEvents(5));
    EXPECT_TRUE(EventsAre(client->TakeEvents(), {
                                                    {ClientEventType::NotifySent, engine::WM_PL_APPLY_CHANGES},
                                                    {ClientEventType::AppliedText, S_OK, 0, u"Hi, you!"},
                                                    {ClientEventType::NotifySent, engine::WM_PL_IS_NEXT_DOC_TEXT},
                                                    {ClientEventType::NotifySent, engine::WM_PL_EDITOR_LOADED},
                                                    {ClientEventType::NotifyPosted, engine::WM_PL_EDITOR_CLOSED, 1},
                                                }));
    EXPECT_EQ(nullptr, server_->ClientWindow());
    // The application's own close after that names a client the server no longer has: nothing.
    EXPECT_EQ(S_OK, client->Run(ClientCommandKind::CloseEditor));
    EXPECT_EQ(0, engine_->closeEditorCalls);
    EXPECT_EQ(0, client->Quit());
}

TEST_P(ProxyCrossProcessTest, ASecondApplicationIsRefusedWithTheBoxAndTheFirstKeepsItsEditor) {
    engine_->editorWindow = target_;
    auto first = StartClient(32);
    auto second = StartClient(GetParam());
    ASSERT_EQ(S_OK, first->Run(Check(target_, u"one")));
    {
        BoxAnswerer box(L"Penlark");
        EXPECT_EQ(E_ABORT, second->Run(Check(nullptr, u"two")));
        // The box opens only after the refused request has returned.
        EXPECT_TRUE(box.Wait());
        EXPECT_EQ(kBusyText, box.Text());
    }
    // The first asks again while its editor is open: refused too, but quietly.
    EXPECT_EQ(E_ABORT, first->Run(Check(target_, u"one again")));
    EXPECT_FALSE(BusyBoxPending());
    EXPECT_EQ(1u, engine_->checks.size());

    // A close naming the second (which holds nothing) leaves the first's editor alone.
    EXPECT_EQ(S_OK, second->Run(ClientCommandKind::CloseEditor));
    EXPECT_EQ(0, engine_->closeEditorCalls);
    EXPECT_NE(nullptr, server_->ClientWindow());
    // The first's close ends its hold; now the second is served.
    EXPECT_EQ(S_OK, first->Run(ClientCommandKind::CloseEditor));
    EXPECT_EQ(1, engine_->closeEditorCalls);
    EXPECT_EQ(S_OK, second->Run(Check(nullptr, u"two")));
    EXPECT_EQ(2u, engine_->checks.size());
}

TEST_P(ProxyCrossProcessTest, AClientWhoseWindowWentWithoutClosingDoesNotBlockTheNext) {
    auto first = StartClient(GetParam());
    auto second = StartClient(32);
    ASSERT_EQ(S_OK, first->Run(Check(target_, u"one")));
    ASSERT_EQ(S_OK, first->Run(ClientCommandKind::DestroyClientWindow));
    EXPECT_EQ(S_OK, second->Run(Check(nullptr, u"two")));
    EXPECT_EQ(0, first->Quit());
}

TEST_P(ProxyCrossProcessTest, EmptyTextsEmptyWordsAndNoIdsTravelAsTheirOwnForms) {
    auto client = StartClient(GetParam());
    // The empty text travels as its own message, with no words.
    ASSERT_EQ(S_OK, client->Run(Check(target_, u"", kWords)));
    ASSERT_EQ(1u, engine_->checks.size());
    EXPECT_EQ(L"", engine_->checks[0].text);
    EXPECT_TRUE(engine_->checks[0].words.empty());
    // The engine gave no ids: the end of the list still reaches the listener.
    EXPECT_TRUE(EventsAre(client->TakeEvents(), {{ClientEventType::AssignIdToWordsDone}}));
    ASSERT_EQ(S_OK, client->Run(ClientCommandKind::CloseEditor));

    // A word with an empty text is a 10-byte entry that arrives as it was sent.
    ASSERT_EQ(S_OK, client->Run(Check(target_, u"a  b", {{0, 0, u"a"}, {2, 0, u""}, {3, 0, u"b"}})));
    ASSERT_EQ(2u, engine_->checks.size());
    ASSERT_EQ(3u, engine_->checks[1].words.size());
    EXPECT_EQ(L"", engine_->checks[1].words[1].text);
    EXPECT_EQ(2, engine_->checks[1].words[1].startPosition);
    EXPECT_EQ(3, engine_->checks[1].words[2].startPosition);
    EXPECT_TRUE(EventsAre(client->TakeEvents(), {
                                                    {ClientEventType::EnumerateWords, 3},
                                                    {ClientEventType::AssignIdToWord, 1, 0, u"a"},
                                                    {ClientEventType::AssignIdToWord, 2, 2, u""},
                                                    {ClientEventType::AssignIdToWord, 3, 3, u"b"},
                                                    {ClientEventType::AssignIdToWordsDone},
                                                }));
}

TEST_P(ProxyCrossProcessTest, TheWordHandlersRequestsComeBackBeforeTheyReturn) {
    auto client = StartClient(GetParam());
    ASSERT_EQ(S_OK, client->Run(Check(target_, u"Hi you", kWords)));
    client->TakeEvents();
    engine_->wordTexts[2] = L"you";
    engine_->updatedBeforeWordId = 3;
    engine_->interWordsText = L", ";
    engine_->editorText = L"";

    ClientCommand word;
    word.kind = ClientCommandKind::GetWordText;
    word.a = 2;
    EXPECT_EQ(S_OK, client->Run(word));
    word.a = 9;  // no such word: no text comes back
    EXPECT_EQ(E_POINTER, client->Run(word));
    ClientCommand between;
    between.kind = ClientCommandKind::GetInterWordsText;
    between.a = 1;
    between.b = 2;
    EXPECT_EQ(S_OK, client->Run(between));
    EXPECT_EQ(S_OK, client->Run(ClientCommandKind::GetEditorText));  // an empty editor text is a text
    EXPECT_EQ(S_OK, client->Run(ClientCommandKind::CacheWordsPos));
    EXPECT_EQ(S_OK, client->Run(ClientCommandKind::CacheEditorText));
    EXPECT_TRUE(EventsAre(client->TakeEvents(), {
                                                    {ClientEventType::Result, S_OK, 0, u"you"},
                                                    {ClientEventType::Result, E_POINTER, 0, u""},
                                                    {ClientEventType::Result, S_OK, 3, u", "},
                                                    {ClientEventType::Result, S_OK, 0, u""},
                                                }));
    ASSERT_EQ(1u, engine_->interWordsCalls.size());
    EXPECT_EQ(std::make_pair(1u, 2u), engine_->interWordsCalls[0]);
    EXPECT_EQ(1, engine_->cacheWordsPosCalls);
    EXPECT_EQ(1, engine_->cacheEditorTextCalls);

    // The next part of a document goes into the editor the client holds, with its words.
    ClientCommand next;
    next.kind = ClientCommandKind::SendCheckText;
    next.text = u"next part";
    next.words = {{0, 0, u"next"}};
    EXPECT_EQ(S_OK, client->Run(next));
    ASSERT_EQ(2u, engine_->checks.size());
    EXPECT_EQ(L"next part", engine_->checks[1].text);
    EXPECT_EQ(target_, engine_->checks[1].parent);
    // A refused next part keeps the editor the client's.
    engine_->checkResult = E_ABORT;
    EXPECT_EQ(E_ABORT, client->Run(next));
    EXPECT_NE(nullptr, server_->ClientWindow());
}

TEST_P(ProxyCrossProcessTest, TheDictionaryNeedsNoEditorAndItsParentIsCheckedBeforeUse) {
    auto client = StartClient(GetParam());
    ClientCommand dictionary;
    dictionary.kind = ClientCommandKind::OpenDictionary;
    dictionary.text = u"word";
    dictionary.text2 = u"a longer translation";
    dictionary.window = pl::HandleToWire(target_);
    EXPECT_EQ(S_OK, client->Run(dictionary));
    const HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    dictionary.window = pl::HandleToWire(gone);
    EXPECT_EQ(S_OK, client->Run(dictionary));
    ASSERT_EQ(2u, engine_->dictionaryCalls.size());
    EXPECT_EQ(target_, engine_->dictionaryCalls[0].parent);
    EXPECT_EQ(L"word", engine_->dictionaryCalls[0].word);
    EXPECT_EQ(L"a longer translation", engine_->dictionaryCalls[0].translation);
    EXPECT_EQ(nullptr, engine_->dictionaryCalls[1].parent);
    EXPECT_EQ(nullptr, server_->ClientWindow());  // no editor was taken
}

TEST_P(ProxyCrossProcessTest, ARefusedFirstCheckLeavesNoHolderBehind) {
    auto first = StartClient(GetParam());
    auto second = StartClient(32);
    // The engine is still closing an editor of another parent: it refuses.
    engine_->checkResult = E_ABORT;
    EXPECT_EQ(E_ABORT, first->Run(Check(target_, u"one")));
    EXPECT_EQ(nullptr, server_->ClientWindow());
    engine_->checkResult = E_FAIL;
    EXPECT_EQ(E_FAIL, first->Run(Check(target_, u"one")));
    EXPECT_EQ(nullptr, server_->ClientWindow());
    // So the next application is served, with no box.
    engine_->checkResult = S_OK;
    EXPECT_EQ(S_OK, second->Run(Check(nullptr, u"two")));
    EXPECT_FALSE(BusyBoxPending());
}

TEST_P(ProxyCrossProcessTest, APacketFromAnotherWindowThanTheClientsIsRefused) {
    auto client = StartClient(GetParam());
    ClientCommand forged;
    forged.kind = ClientCommandKind::ForgedCheckText;
    forged.text = u"not from the client";
    // Neither without a client nor with one is a packet from another window taken.
    EXPECT_EQ(E_ACCESSDENIED, client->Run(forged));
    ASSERT_EQ(S_OK, client->Run(Check(target_, u"mine")));
    EXPECT_EQ(E_ACCESSDENIED, client->Run(forged));
    ASSERT_EQ(1u, engine_->checks.size());
    EXPECT_EQ(L"mine", engine_->checks[0].text);
}

TEST_P(ProxyCrossProcessTest, AnEngineThatCannotBeMadeIsAFailureForTheClient) {
    server_.reset(new pl::PLEngineServerProxy());
    ASSERT_TRUE(server_->CreateHiddenWindow());
    pl::PLEngineServerProxy::SetEngineCreatorForTesting(&pltest::FailToCreateEngine);
    auto client = StartClient(GetParam());
    {
        BoxAnswerer box(L"Penlark Error");
        EXPECT_EQ(E_FAIL, client->Run(Check(target_, u"text")));
        EXPECT_TRUE(box.Wait());
        EXPECT_EQ(L"Failed to create a required object - Please contact support", box.Text());
    }
    // The client holds nothing it cannot use.
    EXPECT_EQ(nullptr, server_->ClientWindow());
    EXPECT_FALSE(server_->HasEngine());
}

TEST_P(ProxyCrossProcessTest, AHungApplicationCostsTheServerOnlyItsTimeOut) {
    auto client = StartClient(GetParam());
    ASSERT_EQ(S_OK, client->Run(Check(target_, u"text")));
    client->TakeEvents();
    const DWORD stallMs = 3 * pl::PLEngineServerProxy::kClientSendTimeoutMs;
    ASSERT_TRUE(client->Stall(stallMs));
    // Wait until the peer has taken the stall and stopped serving: a send with a short time-out fails.
    ASSERT_TRUE(pltest::PumpUntil(
        [&] {
            DWORD_PTR ignored = 0;
            return !SendMessageTimeoutW(client->ControlWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &ignored);
        },
        10000));
    const DWORD start = GetTickCount();
    EXPECT_EQ(0, EngineSends(engine::WM_PL_APPLY_CHANGES));
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_LT(elapsed, stallMs / 2) << "the server waited for the hung client";
    // Once it serves again, the server is still its server.
    ASSERT_TRUE(pltest::PumpUntil(
        [&] {
            DWORD_PTR ignored = 0;
            return SendMessageTimeoutW(client->ControlWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &ignored) != 0;
        },
        2 * stallMs));
    EXPECT_EQ(S_OK, client->Run(ClientCommandKind::GetEditorText));
    EXPECT_EQ(0, client->Quit());
}

INSTANTIATE_TEST_SUITE_P(Bitness, ProxyCrossProcessTest, ::testing::Values(32, 64),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 64 ? std::string("Client64") : std::string("Client32");
                         });

}  // namespace
