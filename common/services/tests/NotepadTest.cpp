// The Notepad sample text: the accessible walk against a tree of our own, and the whole road against
// real Notepads, one of them the user's.
#include "common/services/Notepad.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <memory>

#include "common/services/tests/TestSupport.h"

namespace {

using pl::NotepadLauncher;
using pl::OpenTextInNotepad;
using pl::PutTextIntoAccessibleTree;
using pl::SetNotepadLauncherForTesting;

using pltest::PeerProcess;

const DWORD kWaitMs = 15000;
const IID kAccessibleId = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// --- An accessible tree of our own -------------------------------------------------------------------

// One element: a role, object children (served by get_accChild) and simple children (ids without an
// object). Records the value put on it.
class FakeAccessible : public IAccessible {
public:
    explicit FakeAccessible(long role, long simpleChildren = 0) : role_(role), simple_(simpleChildren) {}
    virtual ~FakeAccessible() {}

    void Add(FakeAccessible* child) { children_.push_back(child); }
    const std::wstring& PutValue() const { return value_; }
    int PutCount() const { return puts_; }
    long LastPutChild() const { return lastPutChild_; }

    // IUnknown: lifetime belongs to the test (the tree may contain cycles).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kAccessibleId) {
            *out = static_cast<IAccessible*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { *count = 0; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        *count = static_cast<long>(children_.size()) + simple_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
        *child = nullptr;
        if (id.vt != VT_I4 || id.lVal < 1) return E_INVALIDARG;
        const size_t index = static_cast<size_t>(id.lVal - 1);
        if (index >= children_.size()) return S_FALSE;  // a simple element
        children_[index]->AddRef();
        *child = children_[index];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
        if (id.vt != VT_I4 || id.lVal != CHILDID_SELF) return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = role_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR*, VARIANT, long*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accLocation(long*, long*, long*, long*, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accHitTest(long, long, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT id, BSTR value) override {
        ++puts_;
        lastPutChild_ = id.vt == VT_I4 ? id.lVal : -1;
        value_.assign(value, SysStringLen(value));
        return S_OK;
    }

private:
    long role_;
    long simple_;
    std::vector<FakeAccessible*> children_;
    std::wstring value_;
    int puts_ = 0;
    long lastPutChild_ = -1;
};

TEST(AccessibleWalk, FirstTextChildOfTheTopElementTakesTheText) {
    // root: a simple element, a window holding a deeper text, and a text of its own.
    FakeAccessible root(ROLE_SYSTEM_CLIENT, 1), window(ROLE_SYSTEM_WINDOW), client(ROLE_SYSTEM_CLIENT),
        deepText(ROLE_SYSTEM_TEXT), nearText(ROLE_SYSTEM_TEXT), laterText(ROLE_SYSTEM_TEXT);
    root.Add(&window);
    root.Add(&nearText);
    root.Add(&laterText);
    window.Add(&client);
    client.Add(&deepText);

    EXPECT_TRUE(PutTextIntoAccessibleTree(&root, L"sample text"));
    EXPECT_EQ(nearText.PutValue(), L"sample text");
    EXPECT_EQ(nearText.LastPutChild(), CHILDID_SELF);
    EXPECT_EQ(deepText.PutCount() + laterText.PutCount() + root.PutCount(), 0);
}

TEST(AccessibleWalk, TextIsFoundDepthFirstBelowWindows) {
    // Notepad's shape: client -> window of the edit control -> its client, whose role is text.
    FakeAccessible root(ROLE_SYSTEM_CLIENT), statusWindow(ROLE_SYSTEM_WINDOW), editWindow(ROLE_SYSTEM_WINDOW),
        editClient(ROLE_SYSTEM_TEXT), statusClient(ROLE_SYSTEM_STATUSBAR);
    root.Add(&editWindow);
    root.Add(&statusWindow);
    editWindow.Add(&editClient);
    statusWindow.Add(&statusClient);
    EXPECT_TRUE(PutTextIntoAccessibleTree(&root, L"line 1\r\nline 2"));
    EXPECT_EQ(editClient.PutValue(), L"line 1\r\nline 2");
}

TEST(AccessibleWalk, TreesWithoutTextOrWithCyclesEndWithFalse) {
    FakeAccessible root(ROLE_SYSTEM_CLIENT, 3), loop(ROLE_SYSTEM_WINDOW);
    root.Add(&loop);
    loop.Add(&loop);  // a tree served by another process need not be a tree
    loop.Add(&root);
    EXPECT_FALSE(PutTextIntoAccessibleTree(&root, L"x"));
    EXPECT_FALSE(PutTextIntoAccessibleTree(nullptr, L"x"));
}

// --- Real Notepads ----------------------------------------------------------------------------------------

// Key events of the whole desktop, from a low-level hook on a thread of its own.
class KeyRecorder {
public:
    struct Key {
        DWORD vk;
        bool up;
        bool operator==(const Key& o) const { return vk == o.vk && up == o.up; }
    };

    KeyRecorder() {
        InitializeCriticalSection(&lock_);
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &KeyRecorder::Main, this, 0, &threadId_);
        WaitForSingleObject(ready_, kWaitMs);
    }
    ~KeyRecorder() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, kWaitMs);
        CloseHandle(thread_);
        CloseHandle(ready_);
        DeleteCriticalSection(&lock_);
        instance_ = nullptr;
    }
    bool Running() const { return hook_ != nullptr; }

    // Sends F24 (which nothing answers) and waits until it comes through: every key sent before it has
    // been seen by then. Returns the keys before it.
    std::vector<Key> KeysUntilSentinel() {
        keybd_event(VK_F24, 0, 0, 0);
        keybd_event(VK_F24, 0, KEYEVENTF_KEYUP, 0);
        std::vector<Key> before;
        testsupport::WaitUntil(
            [&] {
                EnterCriticalSection(&lock_);
                bool seen = false;
                before.clear();
                for (const Key& k : keys_) {
                    if (k.vk == VK_F24 && k.up) {
                        seen = true;
                        break;
                    }
                    if (k.vk != VK_F24) before.push_back(k);
                }
                LeaveCriticalSection(&lock_);
                return seen;
            },
            kWaitMs);
        return before;
    }

private:
    static DWORD WINAPI Main(void* param) {
        auto* self = static_cast<KeyRecorder*>(param);
        instance_ = self;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
        self->hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyRecorder::Hook, GetModuleHandleW(nullptr), 0);
        SetEvent(self->ready_);
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        if (self->hook_) UnhookWindowsHookEx(self->hook_);
        return 0;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && instance_ != nullptr) {
            const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
            EnterCriticalSection(&instance_->lock_);
            instance_->keys_.push_back({NormalizedKey(info->vkCode), wParam == WM_KEYUP || wParam == WM_SYSKEYUP});
            LeaveCriticalSection(&instance_->lock_);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static DWORD NormalizedKey(DWORD vk) { return vk == VK_LCONTROL || vk == VK_RCONTROL ? VK_CONTROL : vk; }

    static KeyRecorder* instance_;
    CRITICAL_SECTION lock_;
    HANDLE ready_;
    HANDLE thread_;
    DWORD threadId_ = 0;
    HHOOK hook_ = nullptr;
    std::vector<Key> keys_;
};
KeyRecorder* KeyRecorder::instance_ = nullptr;

HWND EditOf(HWND notepad) { return FindWindowExW(notepad, nullptr, L"Edit", nullptr); }

std::wstring EditText(HWND notepad) {
    wchar_t buffer[1024] = L"";
    DWORD_PTR length = 0;
    SendMessageTimeoutW(EditOf(notepad), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                        &length);
    return std::wstring(buffer);
}

HWND WaitForNotepadOf(DWORD processId) {
    HWND found = nullptr;
    testsupport::WaitUntil(
        [&] {
            const auto windows = testsupport::FindProcessWindows(processId, L"Notepad", L"Untitled - Notepad");
            found = windows.empty() ? nullptr : windows[0];
            return found != nullptr && EditOf(found) != nullptr;
        },
        kWaitMs);
    return found;
}

// Notepad windows of processes other than the one given.
std::vector<DWORD> OtherNotepadProcesses(DWORD except) {
    std::vector<DWORD> processes;
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"Notepad", nullptr)) != nullptr) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId != except) processes.push_back(processId);
    }
    return processes;
}

void EndProcess(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
    if (process == nullptr) return;
    TerminateProcess(process, 1);
    WaitForSingleObject(process, kWaitMs);
    CloseHandle(process);
}

// The user's own Notepad, with a text in it, in the foreground.
class UsersNotepad : public ::testing::Test {
protected:
    void SetUp() override {
        // A Notepad left behind by an earlier failed test would stand in for the user's.
        for (DWORD processId : OtherNotepadProcesses(0)) EndProcess(processId);
        ASSERT_TRUE(OtherNotepadProcesses(0).empty()) << "a Notepad is already open";
        ASSERT_TRUE(notepad_.Start(L"notepad.exe", L""));
        window_ = WaitForNotepadOf(notepad_.ProcessId());
        ASSERT_NE(window_, nullptr);
        DWORD_PTR done = 0;
        SendMessageTimeoutW(EditOf(window_), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"the user's own text"),
                            SMTO_ABORTIFHUNG, 5000, &done);
        ASSERT_EQ(EditText(window_), L"the user's own text");
        SetForegroundWindow(window_);
        ASSERT_TRUE(keys_.Running());
    }
    void TearDown() override {
        // A Notepad that came up too late for the test would outlive it and hold the test's output
        // open; after a failure, give it the time to appear so that it is ended too.
        if (HasFailure()) {
            testsupport::WaitUntil([&] { return !OtherNotepadProcesses(notepad_.ProcessId()).empty(); }, kWaitMs);
        }
        for (DWORD processId : OtherNotepadProcesses(notepad_.ProcessId())) EndProcess(processId);
        SetNotepadLauncherForTesting(nullptr);
    }

    PeerProcess notepad_;
    HWND window_ = nullptr;
    KeyRecorder keys_;
};

const std::vector<KeyRecorder::Key> kEndThenSave = {
    {VK_END, false}, {VK_END, true}, {VK_CONTROL, false}, {'S', false}, {'S', true}, {VK_CONTROL, true}};

TEST_F(UsersNotepad, TextGoesIntoTheStartedNotepadAndSaveIsAsked) {
    EXPECT_TRUE(OpenTextInNotepad(L"Report line 1\r\nReport line 2"));
    const auto keys = keys_.KeysUntilSentinel();
    const auto others = OtherNotepadProcesses(notepad_.ProcessId());
    ASSERT_EQ(others.size(), 1u);
    const HWND started = WaitForNotepadOf(others[0]);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(EditText(started), L"Report line 1\r\nReport line 2");
    EXPECT_EQ(EditText(window_), L"the user's own text");
    EXPECT_EQ(keys, kEndThenSave);
}

// Starts Notepad and, once its window is up, raises the user's Notepad above it: a lookup by class and
// title alone would then find the user's window first.
HWND g_usersWindow = nullptr;
HANDLE StartNotepadBelowTheUsers() {
    PeerProcess started;
    pltest::PeerOptions options;
    options.showWindow = SW_SHOWNOACTIVATE;
    if (!started.Start(L"notepad.exe", L"", options)) return nullptr;
    if (WaitForNotepadOf(started.ProcessId()) == nullptr) return nullptr;
    SetWindowPos(g_usersWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(g_usersWindow);
    return started.Release();
}

TEST_F(UsersNotepad, UsersNotepadAboveTheStartedOneKeepsItsText) {
    g_usersWindow = window_;
    SetNotepadLauncherForTesting(&StartNotepadBelowTheUsers);
    EXPECT_EQ(FindWindowW(L"Notepad", L"Untitled - Notepad"), window_) << "precondition: the user's is first";
    EXPECT_TRUE(OpenTextInNotepad(L"for the new one"));
    keys_.KeysUntilSentinel();
    EXPECT_EQ(EditText(window_), L"the user's own text");
    const auto others = OtherNotepadProcesses(notepad_.ProcessId());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(EditText(WaitForNotepadOf(others[0])), L"for the new one");
}

// A start that brings up no Notepad window at all.
std::wstring g_quitEvent;
HANDLE StartWindowlessProcess() {
    PeerProcess started;
    if (!started.Start(pltest::TestBinFolder() + L"services_peer.exe", L"idle " + g_quitEvent)) return nullptr;
    return started.Release();
}

TEST_F(UsersNotepad, NoNotepadWindowFromTheStartGivesFalseAndSendsNoKeys) {
    g_quitEvent = testsupport::UniqueName(L"pl-idle-quit");
    HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, g_quitEvent.c_str());
    SetNotepadLauncherForTesting(&StartWindowlessProcess);
    const DWORD start = GetTickCount();
    EXPECT_FALSE(OpenTextInNotepad(L"nowhere to go"));
    const DWORD took = GetTickCount() - start;
    EXPECT_GE(took, 900u);
    EXPECT_LT(took, 5000u);
    EXPECT_TRUE(keys_.KeysUntilSentinel().empty());
    EXPECT_EQ(EditText(window_), L"the user's own text");
    SetEvent(quit);
    CloseHandle(quit);
}

// A start that brings up a window of Notepad's class and title with nothing in it that takes a text.
HANDLE StartNotepadWithoutAnEdit() {
    const std::wstring readyName = testsupport::UniqueName(L"pl-empty-notepad");
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    PeerProcess started;
    const bool up = started.Start(pltest::TestBinFolder() + L"services_peer.exe",
                                  L"window \"Untitled - Notepad\" " + readyName + L" Notepad") &&
                    WaitForSingleObject(ready, kWaitMs) == WAIT_OBJECT_0;
    CloseHandle(ready);
    return up ? started.Release() : nullptr;
}

TEST_F(UsersNotepad, NotepadWithoutATextElementGivesTrueAndSendsNoKeys) {
    SetNotepadLauncherForTesting(&StartNotepadWithoutAnEdit);
    EXPECT_TRUE(OpenTextInNotepad(L"no element takes this"));
    EXPECT_TRUE(keys_.KeysUntilSentinel().empty());
    EXPECT_EQ(EditText(window_), L"the user's own text");
    EXPECT_EQ(OtherNotepadProcesses(notepad_.ProcessId()).size(), 1u) << "the window the call found";
}

HANDLE StartNothing() { return nullptr; }

TEST(OpenTextInNotepad, FailedStartGivesFalse) {
    const NotepadLauncher previous = SetNotepadLauncherForTesting(&StartNothing);
    EXPECT_FALSE(OpenTextInNotepad(L"x"));
    SetNotepadLauncherForTesting(previous);
}

}  // namespace
