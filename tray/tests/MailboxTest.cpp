// The manager window's message map as other processes reach it: the manager in this process (with the
// real engine registered, the editor client and the HTML window objects as doubles), the messages and
// packets sent by a 32-bit and a 64-bit peer process, and, where the request's sender matters, the
// same request made on the manager's own thread.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PLEngine.h"
#include "common/core/ManagerPackets.h"
#include "common/framework/ComObject.h"
#include "common/framework/Registrar.h"
#include "common/framework/Window.h"
#include "common/resident/ResidentFiles.h"
#include "common/resident/WindowPlacement.h"
#include "common/services/Notepad.h"
#include "common/services/Registry.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/programfolder/ProgramFolder.h"
#include "tray/HtmlToolWindows.h"
#include "tray/PLManager.h"
#include "tray/TrayEditorClient.h"

namespace {

using namespace pl::wire;

// ---------------------------------------------------------------------------------------------------
// Doubles

struct HtmlWindowCall {
    std::wstring method;
    HWND parent = nullptr;
    HWND notify = nullptr;
    std::wstring caption;
    RECT rect = {};
    std::wstring folder;  // ShowHtmlWithBase and ShowHtmlFile
    std::wstring text;    // the URL, the HTML or the file
};

std::vector<HtmlWindowCall> g_htmlCalls;
int g_htmlWindowsMade = 0;
bool g_htmlWindowFails = false;

std::wstring Text(BSTR value) { return value ? std::wstring(value, SysStringLen(value)) : std::wstring(); }

class FakeHtmlWindow : public pl::ComObject<FakeHtmlWindow, IGenericHtmlWindow> {
public:
    static constexpr pl::InterfaceEntry kInterfaces[] = {
        pl::InterfaceEntryOf<FakeHtmlWindow, IGenericHtmlWindow>(IID_IGenericHtmlWindow),
        pl::InterfaceEntryOf<FakeHtmlWindow, IGenericHtmlWindow>(IID_IDispatch),
    };

    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP ShowUrl(INT64 parent, INT64 notify, BSTR caption, RECT rect, BSTR url, INT64* created) override {
        return Record(L"ShowUrl", parent, notify, caption, rect, nullptr, url, created);
    }
    STDMETHODIMP ShowHtml(INT64 parent, INT64 notify, BSTR caption, RECT rect, BSTR html, INT64* created) override {
        return Record(L"ShowHtml", parent, notify, caption, rect, nullptr, html, created);
    }
    STDMETHODIMP ShowHtmlWithBase(INT64 parent, INT64 notify, BSTR caption, RECT rect, BSTR folder, BSTR html,
                                  INT64* created) override {
        return Record(L"ShowHtmlWithBase", parent, notify, caption, rect, folder, html, created);
    }
    STDMETHODIMP ShowHtmlFile(INT64 parent, INT64 notify, BSTR caption, RECT rect, BSTR folder, BSTR file,
                              INT64* created) override {
        return Record(L"ShowHtmlFile", parent, notify, caption, rect, folder, file, created);
    }
    STDMETHODIMP ShowToolWndHtml(INT64 parent, INT64 notify, BSTR caption, RECT rect, BSTR html,
                                 INT64* created) override {
        return Record(L"ShowToolWndHtml", parent, notify, caption, rect, nullptr, html, created);
    }
    STDMETHODIMP ShowToolWndHtmlFile(INT64 parent, INT64 notify, BSTR caption, RECT rect, BSTR folder, BSTR file,
                                     INT64* created) override {
        return Record(L"ShowToolWndHtmlFile", parent, notify, caption, rect, folder, file, created);
    }
    STDMETHODIMP Shutdown() override {
        g_htmlCalls.push_back({L"Shutdown"});
        return S_OK;
    }
    STDMETHODIMP SetTopmost(LONG) override { return S_OK; }
    STDMETHODIMP SetPersistInfo(INT, INT, BSTR) override { return S_OK; }

private:
    HRESULT Record(const wchar_t* method, INT64 parent, INT64 notify, BSTR caption, RECT rect, BSTR folder, BSTR text,
                   INT64* created) {
        HtmlWindowCall call;
        call.method = method;
        call.parent = pl::HandleFromWire(parent);
        call.notify = pl::HandleFromWire(notify);
        call.caption = Text(caption);
        call.rect = rect;
        call.folder = Text(folder);
        call.text = Text(text);
        g_htmlCalls.push_back(call);
        if (created) *created = 0;
        return S_OK;
    }
};
constexpr pl::InterfaceEntry FakeHtmlWindow::kInterfaces[];

HRESULT CreateFakeHtmlWindow(IGenericHtmlWindow** window) {
    if (g_htmlWindowFails) return E_NOTIMPL;
    ++g_htmlWindowsMade;
    return pl::CreateComInstance<FakeHtmlWindow>(IID_IGenericHtmlWindow, reinterpret_cast<void**>(window));
}

struct EditorClientCalls {
    std::vector<std::wstring> calls;
    std::wstring resultText;
};

class FakeEditorClient : public pl::TrayEditorClient {
public:
    explicit FakeEditorClient(EditorClientCalls& record) : record_(record) {}
    bool ShowPLWindow(const std::wstring& text, HWND) override {
        record_.calls.push_back(L"ShowPLWindow(" + text + L")");
        return true;
    }
    HRESULT OpenDictionaryWindow(const std::wstring& word, const std::wstring& translation, HWND parent) override {
        record_.calls.push_back(L"OpenDictionaryWindow(" + word + L", " + translation + L", " +
                                (parent ? L"parent" : L"no parent") + L")");
        return S_OK;
    }
    void ReadEditorResult() override { record_.calls.push_back(L"ReadEditorResult"); }
    void OnEditorClosed(int code) override { record_.calls.push_back(L"OnEditorClosed(" + std::to_wstring(code) + L")"); }
    std::wstring ResultText() const override { return record_.resultText; }
    void Shutdown() override { record_.calls.push_back(L"Shutdown"); }

private:
    EditorClientCalls& record_;
};

int g_notepadStarts = 0;
HANDLE CountNotepadStart() {
    ++g_notepadStarts;
    return nullptr;
}

std::wstring HexOf(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return L"-";
    std::wstring hex;
    wchar_t pair[3];
    for (uint8_t b : bytes) {
        wsprintfW(pair, L"%02x", b);
        hex += pair;
    }
    return hex;
}

std::vector<uint8_t> StringPayload(const std::u16string& text) {
    pl::PacketWriter packet;
    packet.AppendString(text);
    return packet.Bytes();
}

std::wstring Decimal(const void* handle) { return std::to_wstring(pl::HandleToWire(handle)); }

// ---------------------------------------------------------------------------------------------------

class MailboxTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        pl::DeleteRegistryTree(HKEY_CURRENT_USER, pl::kProductKey);
        folder_.reset(new pltest::TestProgramFolder(L"mailbox"));
        ASSERT_TRUE(folder_->Add(L"PLEngine.dll"));
        ASSERT_EQ(S_OK, folder_->RegisterServer(L"PLEngine.dll"));
        g_htmlCalls.clear();
        g_htmlWindowsMade = 0;
        g_htmlWindowFails = false;
        g_notepadStarts = 0;
        previousCreator_ = pl::HtmlToolWindows::SetWindowCreatorForTesting(&CreateFakeHtmlWindow);
        pl::HtmlToolWindows::SetHtmlFolderForTesting(pltest::SourceHtmlFolder());
        previousLauncher_ = pl::SetNotepadLauncherForTesting(&CountNotepadStart);
        tray_ = CreateWindowExW(0, L"STATIC", L"tray", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        target_ = CreateWindowExW(0, L"STATIC", L"target", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        manager_.reset(new pl::PLManager());
        ASSERT_EQ(pl::PLManager::kInitDone, manager_->Init(tray_));
        manager_->SetEditorClient(std::unique_ptr<pl::TrayEditorClient>(new FakeEditorClient(editor_)));
        // Not started, the manager has no capture object: the dictionary point's capture fails with a box.
        manager_->DictionaryCapture().SetErrorBox([this](const std::wstring& text) { captureBoxes_.push_back(text); });
        ASSERT_EQ(manager_->Handle(), FindWindowW(nullptr, peer::kManagerTitle));
    }
    void TearDown() override {
        manager_.reset();
        pl::HtmlToolWindows::SetWindowCreatorForTesting(previousCreator_);
        pl::HtmlToolWindows::SetHtmlFolderForTesting(L"");
        pl::SetNotepadLauncherForTesting(previousLauncher_);
        DestroyWindow(tray_);
        DestroyWindow(target_);
        folder_.reset();
        pl::DeleteRegistryTree(HKEY_CURRENT_USER, pl::kProductKey);
        CoUninitialize();
    }

    // The peer of this test's bitness, run to its end while this thread serves the manager.
    int Peer(const std::wstring& arguments) {
        pltest::ChildProcess peer;
        const std::wstring program =
            (GetParam() == 64 ? pltest::Win64BinFolder() : pltest::TestBinFolder()) + L"pl_mailbox_peer.exe";
        if (!peer.Start(program, arguments)) {
            ADD_FAILURE() << "the peer did not start";
            return -1;
        }
        DWORD code = 0;
        if (!peer.WaitForExit(30000, &code)) {
            ADD_FAILURE() << "the peer did not end";
            return -1;
        }
        return static_cast<int>(code);
    }
    int Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return Peer(L"send " + std::to_wstring(message) + L" " + std::to_wstring(wParam) + L" " +
                    std::to_wstring(lParam));
    }
    int Packet(ULONG_PTR kind, const std::vector<uint8_t>& bytes, bool self = false) {
        return Peer(L"packet " + std::to_wstring(kind) + L" " + HexOf(bytes) + (self ? L" self" : L""));
    }
    // The same request made on the manager's own thread, as the editor page makes it.
    LRESULT OwnPacket(ULONG_PTR kind, const pl::PacketWriter& packet) {
        COPYDATASTRUCT data = {kind, static_cast<DWORD>(packet.Size()), const_cast<uint8_t*>(packet.Bytes().data())};
        return SendMessageW(manager_->Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }
    void Pump() { pltest::PumpUntil([] { return false; }, 50); }

    std::unique_ptr<pltest::TestProgramFolder> folder_;
    pl::HtmlToolWindows::WindowCreator previousCreator_ = nullptr;
    pl::NotepadLauncher previousLauncher_ = nullptr;
    EditorClientCalls editor_;
    std::vector<std::wstring> captureBoxes_;
    HWND tray_ = nullptr;
    HWND target_ = nullptr;
    std::unique_ptr<pl::PLManager> manager_;
};

pl::HtmlWindowRequest Request(const std::u16string& text, int isUrl, int left = 10, int top = 20) {
    pl::HtmlWindowRequest request;
    request.caption = u"Caption";
    request.text = text;
    request.width = 300;
    request.height = 200;
    request.left = left;
    request.top = top;
    request.isUrl = isUrl;
    return request;
}

TEST_P(MailboxTest, StringPacketsAreKeptAndTheDictionaryOpensWithTheTextToTranslate) {
    // A sentence of the typing watch goes to the notifier with the window it came from (here the peer's).
    EXPECT_EQ(1, Packet(manager::PLCD_NOTIFIER_SENTENCE, StringPayload(u"A sentence to check."), true));
    EXPECT_NE(nullptr, manager_->Requests().RememberedTarget());
    EXPECT_EQ(1, Packet(manager::PLCD_CAPTURED_WORD, StringPayload(u"word")));
    EXPECT_EQ(L"word", manager_->CapturedWord());
    EXPECT_EQ(1, Packet(manager::PLCD_TRANSLATE_TEXT, StringPayload(u"to translate")));
    EXPECT_EQ(L"to translate", manager_->TranslateText());
    // The text's arrival is posted: the dictionary opens once the manager reads its queue.
    ASSERT_TRUE(pltest::PumpUntil([&] { return !editor_.calls.empty(); }, 5000));
    EXPECT_EQ(std::vector<std::wstring>({L"OpenDictionaryWindow(, to translate, no parent)"}), editor_.calls);

    // The dictionary point: its twenty bytes, and the target window it names is remembered.
    pl::PacketWriter point;
    for (uint32_t value : {10u, 20u, static_cast<uint32_t>(pl::HandleToWire(target_)), 0u, 0u}) point.AppendDword(value);
    EXPECT_EQ(0, Packet(manager::PLCD_DICTIONARY_POINT, std::vector<uint8_t>(point.Bytes().begin(), point.Bytes().begin() + 12)));
    EXPECT_EQ(1, Packet(manager::PLCD_DICTIONARY_POINT, point.Bytes()));
    ASSERT_TRUE(pltest::PumpUntil([&] { return manager_->Requests().RememberedTarget() == target_; }, 5000));
}

TEST_P(MailboxTest, PacketsThatAreNotCompleteAreAnsweredZeroAndChangeNothing) {
    const std::vector<uint8_t> unterminated = {'a', 0, 'b', 0};
    const std::vector<uint8_t> odd = {'a', 0, 0};
    std::vector<uint8_t> cutRequest = pl::BuildHtmlWindowRequest(Request(u"http://a/", 1)).Bytes();
    cutRequest.resize(cutRequest.size() - 4);
    struct Case {
        const char* name;
        ULONG_PTR kind;
        std::vector<uint8_t> bytes;
        int answer;
    } cases[] = {
        {"a sentence without its terminator", manager::PLCD_NOTIFIER_SENTENCE, unterminated, 0},
        {"a text to translate of an odd size", manager::PLCD_TRANSLATE_TEXT, odd, 0},
        {"a captured word without data", manager::PLCD_CAPTURED_WORD, {}, 0},
        {"an executable of control characters only", manager::PLCD_DISABLE_FB_APP, StringPayload(u"\r\n"), 0},
        {"an HTML window request cut short", manager::PLCD_OPEN_HTML_WINDOW, cutRequest, 0},
        {"an e-mail check request without its URL", manager::PLCD_EMAIL_CHECK_REQUEST,
         std::vector<uint8_t>(16, 0), 0},
        {"a kind nobody sends here", 0x9999, unterminated, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.answer, Packet(c.kind, c.bytes));
    }
    EXPECT_EQ(L"", manager_->TranslateText());
    EXPECT_EQ(L"", manager_->CapturedWord());
    EXPECT_TRUE(g_htmlCalls.empty());
    Pump();
    EXPECT_TRUE(editor_.calls.empty());
}

TEST_P(MailboxTest, ExecutablesKeptFromTheFloatingButtonGoIntoTheBlackListOnePerLine) {
    const std::wstring path = pl::GetFloatButtonBlackAppsPath();
    ASSERT_FALSE(path.empty());
    DeleteFileW(path.c_str());
    EXPECT_EQ(1, Packet(manager::PLCD_DISABLE_FB_APP, StringPayload(u"first.exe")));
    // A name cannot bring lines of its own (the packet's reader drops them), nor be one the readers could
    // never match: that is not written.
    EXPECT_EQ(1, Packet(manager::PLCD_DISABLE_FB_APP, StringPayload(u"evil.exe\r\nnotepad.exe")));
    EXPECT_EQ(1, Packet(manager::PLCD_DISABLE_FB_APP, StringPayload(u"\u4E2D.exe")));
    EXPECT_EQ(1, Packet(manager::PLCD_DISABLE_FB_APP, StringPayload(u"caf\u00E9.exe")));
    std::string content;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
    CloseHandle(file);
    DeleteFileW(path.c_str());
    EXPECT_EQ("first.exe\nevil.exenotepad.exe\ncaf\xE9.exe\n", content);
}

TEST_P(MailboxTest, AnotherProcessMayOpenOnlyWebAddressesAndPagesOfTheHtmlFolder) {
    const HWND manager = manager_->Handle();
    const RECT placed = {10, 20, 310, 220};
    struct Case {
        const char* name;
        pl::HtmlWindowRequest request;
        int answer;
        const wchar_t* method;  // null: no call
        std::wstring folder, text;
    } cases[] = {
        {"an address", Request(u"https://www.example.com/x", 1), 1, L"ShowUrl", L"", L"https://www.example.com/x"},
        {"a page of the html folder", Request(u"./help/index.html", 1), 1, L"ShowHtmlFile", L"help",
         pltest::SourceHtmlFolder() + L"gui\\./help/index.html"},
        {"html text", Request(u"<b>hi</b>", 0), 0, nullptr, L"", L""},
        {"a file outside the folder", Request(u"..\\..\\..\\secret.html", 1), 0, nullptr, L"", L""},
        {"another scheme", Request(u"file:///C:/windows/win.ini", 1), 0, nullptr, L"", L""},
        {"a bare name", Request(u"index.html", 1), 0, nullptr, L"", L""},
        {"nothing to show", Request(u"", 1), 1, nullptr, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_htmlCalls.clear();
        EXPECT_EQ(c.answer, Packet(manager::PLCD_OPEN_HTML_WINDOW, pl::BuildHtmlWindowRequest(c.request).Bytes()));
        if (!c.method) {
            EXPECT_TRUE(g_htmlCalls.empty());
            continue;
        }
        ASSERT_EQ(1u, g_htmlCalls.size());
        const HtmlWindowCall& call = g_htmlCalls[0];
        EXPECT_EQ(c.method, call.method);
        EXPECT_EQ(nullptr, call.parent);
        EXPECT_EQ(manager, call.notify);
        EXPECT_EQ(L"Caption", call.caption);
        EXPECT_TRUE(EqualRect(&placed, &call.rect));
        EXPECT_EQ(c.folder, call.folder);
        EXPECT_EQ(c.text, call.text);
    }
    // One window object served them all.
    EXPECT_EQ(1, g_htmlWindowsMade);
}

TEST_P(MailboxTest, TheFloatingButtonsHowToOpensOnceAndComesForwardAfterwards) {
    EXPECT_EQ(1, Send(manager::WM_PL_SHOW_FB_HOWTO));
    ASSERT_EQ(1u, g_htmlCalls.size());
    const HtmlWindowCall call = g_htmlCalls[0];
    EXPECT_EQ(L"ShowHtmlFile", call.method);
    EXPECT_EQ(L"Penlark Farwend", call.caption);
    EXPECT_EQ(L"floatingButton_howto", call.folder);
    EXPECT_EQ(L"index.html", call.text);
    EXPECT_EQ(manager_->Handle(), call.notify);
    const RECT centred = pl::GetCenteredWorkAreaRect(318, 331);
    EXPECT_TRUE(EqualRect(&centred, &call.rect));
    // While a window of that title is open it only comes forward.
    const HWND shown = CreateWindowExW(0, L"STATIC", L"Penlark Farwend", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                       nullptr, nullptr);
    EXPECT_EQ(1, Send(manager::WM_PL_SHOW_FB_HOWTO));
    EXPECT_EQ(1u, g_htmlCalls.size());
    DestroyWindow(shown);
}

TEST_P(MailboxTest, TheEditorsOutcomeAndTheEmptyDictionaryGoToTheTraysOwnHandler) {
    EXPECT_EQ(1, Send(engine::WM_PL_OPEN_DICTIONARY));
    EXPECT_EQ(1, Send(engine::WM_PL_APPLY_CHANGES));
    editor_.resultText = L"the text the user kept";
    EXPECT_EQ(1, Send(engine::WM_PL_EDITOR_CLOSED, 2));
    EXPECT_EQ(0, g_notepadStarts) << "a rejected text stays where it was";
    EXPECT_EQ(1, Send(engine::WM_PL_EDITOR_CLOSED, 1));
    EXPECT_EQ(1, g_notepadStarts);
    editor_.resultText.clear();
    EXPECT_EQ(1, Send(engine::WM_PL_EDITOR_CLOSED, 1));
    EXPECT_EQ(1, g_notepadStarts) << "nothing to show for an empty result";
    EXPECT_EQ(std::vector<std::wstring>({L"OpenDictionaryWindow(, , no parent)", L"ReadEditorResult",
                                         L"OnEditorClosed(2)", L"OnEditorClosed(1)", L"OnEditorClosed(1)"}),
              editor_.calls);
}

TEST_P(MailboxTest, TheSmallMessagesAnswerAsTheTableSays) {
    // The e-mail check's end clears the bitness that its request set.
    manager_->Requests().SetEmailCheckBitness(2);
    EXPECT_EQ(0, Send(manager::WM_PL_EMAIL_CHECK_DONE));
    EXPECT_EQ(0, manager_->Requests().EmailCheckBitness());
    EXPECT_EQ(1, Send(manager::WM_PL_FB_CREATED, static_cast<WPARAM>(pl::HandleToWire(target_))));
    EXPECT_EQ(target_, manager_->FloatingButtonWindow());
    EXPECT_EQ(1, Send(manager::WM_PL_CARET_POSITION, 0, MAKELPARAM(10, 20)));
    EXPECT_EQ(1, Send(manager::WM_PL_HOOKED_PROCESS, GetCurrentProcessId(), 1));
    EXPECT_EQ(1, Send(manager::WM_PL_MOUSE_HOOKED_PROCESS, GetCurrentProcessId(), 1));
    EXPECT_EQ(1, Send(manager::WM_PL_FB_TARGET_WND, static_cast<WPARAM>(pl::HandleToWire(target_)),
                      static_cast<LPARAM>(pl::HandleToWire(target_))));
    EXPECT_EQ(1, Send(engine::WM_PL_REQUEST_STARTED));
    EXPECT_EQ(1, Send(engine::WM_PL_REQUEST_FINISHED));
    EXPECT_EQ(0, Send(engine::WM_PL_EDITOR_STARTED));
    EXPECT_EQ(0, Send(engine::WM_PL_EDITOR_FINISHED));
    // A click on the notifier whose window is gone starts nothing.
    EXPECT_EQ(0, Send(manager::WM_PL_NOTIFIER_CLICKED, 1));
    EXPECT_EQ(1, Send(manager::WM_PL_NOTIFIER_MOUSE_OVER));
    EXPECT_EQ(1, Send(manager::WM_PL_NOTIFIER_MOUSE_OUT));
    EXPECT_EQ(1, Send(manager::WM_PL_DICTIONARY_SHORTCUT));
    EXPECT_EQ(0, Send(manager::WM_PL_TRANSLATE_TEXT_READY));
    EXPECT_EQ(0, Send(manager::WM_PL_CANT_READ_TARGET_TEXT));
    EXPECT_EQ(0, Send(manager::WM_PL_QUERY_HOTKEY_MODE));
    EXPECT_EQ(0, Send(manager::WM_PL_SWITCH_HOOK_BITNESS, 0, 0));
    EXPECT_EQ(1, Send(manager::WM_PL_SETTINGS_CHANGED));
    // The sample text, asked for by the editor's page and at the first use's first load.
    EXPECT_EQ(1, Send(engine::WM_PL_OPEN_SAMPLE_TEXT));
    EXPECT_EQ(1, Send(engine::WM_PL_EDITOR_LOADED));
    EXPECT_EQ(std::vector<std::wstring>({L"ShowPLWindow(!@#SHOW_SAMPLE_TEXT!@#)", L"ShowPLWindow(!@#SHOW_SAMPLE_TEXT!@#)"}),
              editor_.calls);
}

// Reads the text-too-long box, has a peer report once more while the box is up, then presses OK.
struct TooLongBoxWatch {
    std::wstring peer;
    std::wstring text;
    DWORD secondAnswer = 0;
    bool pressed = false;
    bool secondBox = false;
};

struct OtherBoxSearch {
    const wchar_t* caption;
    HWND except, found;
};

BOOL CALLBACK MatchOtherBox(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<OtherBoxSearch*>(parameter);
    wchar_t className[16] = {}, text[64] = {};
    GetClassNameW(window, className, 16);
    GetWindowTextW(window, text, 64);
    if (window == search->except || !IsWindowVisible(window) || lstrcmpW(className, L"#32770") != 0 ||
        lstrcmpW(text, search->caption) != 0) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

// A shown box with that caption other than except, or null.
HWND OtherBox(const wchar_t* caption, HWND except) {
    OtherBoxSearch search = {caption, except, nullptr};
    EnumWindows(&MatchOtherBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

DWORD WINAPI WatchTooLongBox(void* context) {
    auto* watch = static_cast<TooLongBoxWatch*>(context);
    const HWND box = pltest::FindDialogByCaption(L"Penlark", 15000);
    if (!box) return 0;
    watch->text = pltest::ReadDialogText(box);
    // The second report is handled while the box is up (a second box would hold the peer's send).
    pltest::ChildProcess second;
    if (second.Start(watch->peer, L"send " + std::to_wstring(manager::WM_PL_TEXT_TOO_LONG) + L" 0 3000")) {
        second.WaitForExit(20000, &watch->secondAnswer);
    }
    // A second box would be up by now, inside the first one's: it is answered first, so that the test
    // fails instead of holding the manager's thread.
    if (const HWND second = OtherBox(L"Penlark", box)) {
        watch->secondBox = true;
        pltest::PressDialogButton(second, IDOK);
    }
    watch->pressed = pltest::PressDialogButton(box, IDOK);
    return 0;
}

TEST_P(MailboxTest, TheTextTooLongBoxShowsOnceWhileItIsUp) {
    TooLongBoxWatch watch;
    watch.peer = (GetParam() == 64 ? pltest::Win64BinFolder() : pltest::TestBinFolder()) + L"pl_mailbox_peer.exe";
    const HANDLE watcher = CreateThread(nullptr, 0, &WatchTooLongBox, &watch, 0, nullptr);
    // As the hook does: posted, with the focus window and the limit.
    EXPECT_EQ(0, Peer(L"post " + std::to_wstring(manager::WM_PL_TEXT_TOO_LONG) + L" " + Decimal(target_) + L" 3000"));
    EXPECT_TRUE(pltest::PumpUntil([&] { return WaitForSingleObject(watcher, 0) == WAIT_OBJECT_0; }, 30000));
    CloseHandle(watcher);
    EXPECT_TRUE(watch.pressed);
    EXPECT_EQ(1u, watch.secondAnswer);
    EXPECT_EQ(L"Text size exceeds the limit of 3000 characters. Please reduce your selection and try again",
              watch.text);
    EXPECT_FALSE(watch.secondBox) << "a second box opened";
}

INSTANTIATE_TEST_SUITE_P(Bitness, MailboxTest, ::testing::Values(32, 64),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 64 ? std::string("Peer64") : std::string("Peer32");
                         });

// ---------------------------------------------------------------------------------------------------
// What depends on the sender, and what shows a box: from this process.

class OwnMailboxTest : public MailboxTest {};

TEST_P(OwnMailboxTest, TheEditorPageOnTheManagersThreadMayShowHtmlAndAnyAddress) {
    EXPECT_EQ(1, OwnPacket(manager::PLCD_OPEN_HTML_WINDOW, pl::BuildHtmlWindowRequest(Request(u"<b>hi</b>", 0))));
    EXPECT_EQ(1, OwnPacket(manager::PLCD_OPEN_HTML_WINDOW, pl::BuildHtmlWindowRequest(Request(u"index.html", 1, -1, 5))));
    ASSERT_EQ(2u, g_htmlCalls.size());
    EXPECT_EQ(L"ShowHtmlWithBase", g_htmlCalls[0].method);
    EXPECT_EQ(L"gui", g_htmlCalls[0].folder);
    EXPECT_EQ(L"<b>hi</b>", g_htmlCalls[0].text);
    EXPECT_EQ(L"ShowUrl", g_htmlCalls[1].method);
    EXPECT_EQ(L"index.html", g_htmlCalls[1].text);
    // left -1: centred in the work area, whatever top says.
    const RECT centred = pl::GetCenteredWorkAreaRect(300, 200);
    EXPECT_TRUE(EqualRect(&centred, &g_htmlCalls[1].rect));
    // A window object that cannot be made: 0.
    manager_->Shutdown();
    g_htmlWindowFails = true;
    EXPECT_EQ(0, OwnPacket(manager::PLCD_OPEN_HTML_WINDOW, pl::BuildHtmlWindowRequest(Request(u"<b>hi</b>", 0))));
    EXPECT_EQ(0, SendMessageW(manager_->Handle(), manager::WM_PL_SHOW_FB_HOWTO, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Own, OwnMailboxTest, ::testing::Values(32));

}  // namespace
