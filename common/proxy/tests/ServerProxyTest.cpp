// The editor server's lifecycle with the real engine library, registered from a test program folder
// with its pages: the hidden window, the engine, the hidden editor made at start, the editor brought
// forward, the orderly end, and the box when the engine cannot be made; the real engine serving an
// application of each bitness, and a client that carries its own server and engine.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "common/framework/Registrar.h"
#include "common/proxy/PLEngineClientProxy.h"
#include "common/proxy/PLEngineServerProxy.h"
#include "common/services/Registry.h"
#include "common/wire/WireHandle.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/languageserver/win/LanguageServerOnHttp.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/proxypeer/RemoteClient.h"

namespace {

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

std::wstring TitleOf(HWND window) {
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    return title;
}

class ServerProxyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override {
        pl::DeleteRegistryTree(HKEY_CURRENT_USER, pl::kProductKey);
        CoUninitialize();
    }

    // The engine with its pages, as an installation has it.
    void InstallEngine(pltest::TestProgramFolder& folder) {
        ASSERT_TRUE(folder.Add(L"PLEngine.dll"));
        ASSERT_TRUE(folder.AddHtml());
        ASSERT_TRUE(folder.WriteSettings());
        ASSERT_EQ(S_OK, folder.RegisterServer(L"PLEngine.dll"));
    }
    // What the engine needs before it sends a text: a user id, a writing profile, a server (the stand-in).
    void PrepareRequests(pltest::TestProgramFolder& folder, const pltest::LanguageServerOnHttp& server) {
        ASSERT_TRUE(folder.WriteSettings(L"http://127.0.0.1", server.Port()));
        HKEY profiles = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, pl::kProfilesKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &profiles, nullptr));
        const DWORD general = 998;
        RegSetValueExW(profiles, L"General", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&general), sizeof general);
        RegCloseKey(profiles);
        pl::StoreRegistryString(HKEY_CURRENT_USER, pl::kProductKey, pl::kUserIdValue, L"U-7");
    }
};

TEST_F(ServerProxyTest, WindowEngineHiddenEditorAndTheEnd) {
    pltest::TestProgramFolder folder(L"proxy-life");
    InstallEngine(folder);
    const HWND notify = CreateWindowExW(0, L"STATIC", L"notify", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                        nullptr);
    HWND window = nullptr, editor = nullptr;
    {
        pl::PLEngineServerProxy server;
        ASSERT_TRUE(server.CreateHiddenWindow());
        window = server.Window();
        EXPECT_TRUE(server.CreateHiddenWindow());
        EXPECT_EQ(window, server.Window());
        EXPECT_EQ(L"PLEngineServerProxy", ClassOf(window));
        EXPECT_EQ(nullptr, GetParent(window));
        EXPECT_FALSE(IsWindowVisible(window));
        // Clients find it by its class.
        EXPECT_EQ(window, FindWindowW(L"PLEngineServerProxy", nullptr));

        ASSERT_EQ(S_OK, server.CreateEngine());
        EXPECT_TRUE(server.HasEngine());
        IEnrichment* const engine = server.Engine();
        EXPECT_EQ(S_OK, server.CreateEngine());
        EXPECT_EQ(engine, server.Engine());

        ASSERT_EQ(S_OK, server.PreloadHiddenEditor(notify));
        INT64 editorHandle = 0;
        ASSERT_EQ(S_OK, server.Engine()->GetEditorWindow(&editorHandle));
        editor = reinterpret_cast<HWND>(static_cast<INT_PTR>(editorHandle));
        ASSERT_TRUE(IsWindow(editor));
        EXPECT_EQ(L"Penlark class", ClassOf(editor));
        EXPECT_EQ(L"Penlark Kestrow", TitleOf(editor));
        EXPECT_EQ(editor, server.BringEditorToFront());

        server.Shutdown();
        EXPECT_FALSE(IsWindow(window));
        EXPECT_FALSE(server.HasEngine());
        EXPECT_EQ(nullptr, server.BringEditorToFront());
        EXPECT_EQ(E_POINTER, server.PreloadHiddenEditor(notify));
        server.Shutdown();  // nothing left: safe to repeat
    }
    // The engine went with its editor.
    EXPECT_TRUE(pltest::PumpUntil([&] { return !IsWindow(editor); }, 5000));
    DestroyWindow(notify);
}

struct BoxSeen {
    std::wstring text;
    bool pressed = false;
};

DWORD WINAPI AnswerFailureBox(void* context) {
    BoxSeen* seen = static_cast<BoxSeen*>(context);
    const HWND box = pltest::FindDialogByCaption(L"Penlark Error", 10000);
    if (!box) return 0;
    seen->text = pltest::ReadDialogText(box);
    seen->pressed = pltest::PressDialogButton(box, IDOK);
    return 0;
}

TEST_F(ServerProxyTest, AnEngineThatCannotBeMadeIsToldToTheUser) {
    // No engine registered in this test.
    pl::PLEngineServerProxy server;
    ASSERT_TRUE(server.CreateHiddenWindow());
    BoxSeen seen;
    const HANDLE watcher = CreateThread(nullptr, 0, &AnswerFailureBox, &seen, 0, nullptr);
    EXPECT_EQ(REGDB_E_CLASSNOTREG, server.CreateEngine());
    WaitForSingleObject(watcher, 10000);
    CloseHandle(watcher);
    EXPECT_TRUE(seen.pressed);
    EXPECT_EQ(L"Failed to create a required object - Please contact support", seen.text);
    EXPECT_FALSE(server.HasEngine());
    EXPECT_EQ(nullptr, server.BringEditorToFront());
}

TEST_F(ServerProxyTest, TheRealEngineGivesTheWordsOfAnApplicationOfEachBitnessTheirIds) {
    pltest::LanguageServerOnHttp languageServer;
    ASSERT_TRUE(languageServer.Start());
    pltest::TestProgramFolder folder(L"proxy-real");
    InstallEngine(folder);
    PrepareRequests(folder, languageServer);
    const HWND target = CreateWindowExW(0, L"STATIC", L"target", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                        nullptr);
    for (int bits : {32, 64}) {
        SCOPED_TRACE(bits);
        // As the resident program has it: the engine and its hidden editor before the first check.
        pl::PLEngineServerProxy server;
        ASSERT_TRUE(server.CreateHiddenWindow());
        ASSERT_EQ(S_OK, server.CreateEngine());
        ASSERT_EQ(S_OK, server.PreloadHiddenEditor(nullptr));
        pltest::RemoteClient client(bits, true);
        ASSERT_TRUE(client.Start());
        pltest::ClientCommand check;
        check.kind = pltest::ClientCommandKind::CheckText;
        check.window = pl::HandleToWire(target);
        check.text = u"Hello world";
        check.words = {{0, 0, u"Hello"}, {6, 0, u"world"}};
        ASSERT_EQ(S_OK, client.Run(check));
        EXPECT_TRUE(pltest::EventsAre(client.TakeEvents(),
                                      {
                                          {pltest::ClientEventType::EnumerateWords, 2},
                                          {pltest::ClientEventType::AssignIdToWord, 1, 0, u"Hello"},
                                          {pltest::ClientEventType::AssignIdToWord, 2, 6, u"world"},
                                          {pltest::ClientEventType::AssignIdToWordsDone},
                                      }));
        EXPECT_NE(nullptr, server.ClientWindow());
        EXPECT_EQ(S_OK, client.Run(pltest::ClientCommandKind::CloseEditor));
        EXPECT_EQ(nullptr, server.ClientWindow());
        EXPECT_EQ(0, client.Quit());
    }
    DestroyWindow(target);
}

TEST_F(ServerProxyTest, WithTheSingletonOffAClientCarriesItsOwnServerAndEngine) {
    pltest::LanguageServerOnHttp languageServer;
    ASSERT_TRUE(languageServer.Start());
    pltest::TestProgramFolder folder(L"proxy-embedded");
    InstallEngine(folder);
    PrepareRequests(folder, languageServer);
    const HWND notify = CreateWindowExW(0, L"STATIC", L"notify", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                        nullptr);
    HWND editor = nullptr;
    {
        pl::PLEngineClientProxy client(false);
        EXPECT_EQ(nullptr, FindWindowW(L"PLEngineServerProxy", nullptr));
        ASSERT_EQ(S_OK, client.CheckText(nullptr, notify, L"Hello world"));
        EXPECT_TRUE(client.IsEditorOpen());
        pl::PLEngineServerProxy& server = client.EmbeddedServer();
        ASSERT_TRUE(server.HasEngine());
        EXPECT_EQ(client.Window(), server.ClientWindow());
        // The editor belongs to this thread, made by the client's own engine.
        INT64 editorHandle = 0;
        ASSERT_EQ(S_OK, server.Engine()->GetEditorWindow(&editorHandle));
        editor = pl::HandleFromWire(editorHandle);
        ASSERT_TRUE(IsWindow(editor));
        EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(editor, nullptr));
        EXPECT_EQ(L"Penlark Kestrow", TitleOf(editor));
        client.CloseEditor();
        EXPECT_FALSE(client.IsEditorOpen());
        EXPECT_EQ(nullptr, server.ClientWindow());
    }
    // The client's end takes its server and engine, and with them the editor.
    EXPECT_TRUE(pltest::PumpUntil([&] { return !IsWindow(editor); }, 5000));
    DestroyWindow(notify);
}

}  // namespace
