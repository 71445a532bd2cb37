// The editor server's lifecycle with the real engine library, registered from a test program folder
// with its pages: the hidden window, the engine, the hidden editor made at start, the editor brought
// forward, the orderly end, and the box when the engine cannot be made.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "common/proxy/PLEngineServerProxy.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/programfolder/ProgramFolder.h"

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
    void TearDown() override { CoUninitialize(); }

    // The engine with its pages, as an installation has it.
    void InstallEngine(pltest::TestProgramFolder& folder) {
        ASSERT_TRUE(folder.Add(L"PLEngine.dll"));
        ASSERT_TRUE(folder.AddHtml());
        ASSERT_TRUE(folder.WriteSettings());
        ASSERT_EQ(S_OK, folder.RegisterServer(L"PLEngine.dll"));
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

}  // namespace
