// PLTray64.exe as the resident program uses it: started from a test program folder that holds it with
// 64-bit stand-ins of its components, ordered by this 32-bit process, which plays the manager window
// "How to use Penlark". What the stand-ins are called with, and what the companion logs, comes back in
// the log records.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/framework/Window.h"
#include "common/wire/WireProtocol.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/support/Narrow.h"

namespace {

using namespace pl::wire;

const DWORD kStartTimeoutMs = 30000;  // a 64-bit program's first start in a fresh prefix is slow
const UINT kOrderTimeoutMs = 10000;

using pltest::Narrow;

// The resident program's manager window, as far as the companion sees it: its title, and the captured
// words it receives.
class ManagerStandIn : public pl::WindowBase {
public:
    ManagerStandIn() {
        RegisterWindowClass(L"PLTray64TestManager");
        Create(L"PLTray64TestManager", peer::kManagerTitle, WS_POPUP);
    }
    const std::vector<std::wstring>& Words() const { return words_; }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_COPYDATA) {
            const auto* packet = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (packet && packet->dwData == manager::PLCD_CAPTURED_WORD) {
                const auto* units = static_cast<const wchar_t*>(packet->lpData);
                const size_t count = packet->cbData / sizeof(wchar_t);
                // The packet holds the text and its 0 unit, and nothing else.
                const bool shaped = count > 0 && packet->cbData % sizeof(wchar_t) == 0 && units[count - 1] == 0 &&
                                    wParam == 0;
                words_.push_back(shaped ? std::wstring(units, count - 1) : L"<malformed packet>");
            }
            result = 1;
            return true;
        }
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }

private:
    std::vector<std::wstring> words_;
};

class Tray64Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(observer_.IsRunning());
        ASSERT_TRUE(manager_.Handle());
    }

    // The folder with the companion and the chosen stand-ins of the 64-bit tree (empty: none).
    void MakeFolder(const std::wstring& name, const std::wstring& hook = L"pl_hook_double.dll",
                    const std::wstring& capture = L"pl_word_capture_double.dll",
                    const std::wstring& companion = L"PLTray64.exe") {
        folder_.reset(new pltest::TestProgramFolder(L"tray64-" + name));
        ASSERT_TRUE(folder_->Add(pltest::Win64BinFolder() + L"PLTray64.exe", companion));
        if (!hook.empty()) {
            ASSERT_TRUE(folder_->Add(pltest::Win64BinFolder() + hook, L"Hookwire64.dll"));
        }
        if (!capture.empty()) {
            ASSERT_TRUE(folder_->Add(pltest::Win64BinFolder() + capture, L"PickTextX_x64.dll"));
        }
        companionName_ = companion;
    }

    // Starts the companion of the folder and waits for its window.
    HWND StartCompanion(pltest::ChildProcess& process, const std::wstring& arguments = std::wstring()) {
        if (!process.Start(folder_->Path() + companionName_, arguments)) return nullptr;
        return pltest::WaitForProcessWindow(process.Id(), L"PLTRAY64", peer::kTray64Title, kStartTimeoutMs);
    }
    bool Start(const std::wstring& arguments = std::wstring()) {
        companion_.reset(new pltest::ChildProcess());
        window_ = StartCompanion(*companion_, arguments);
        return window_ != nullptr;
    }

    // A bounded send to the companion; -1 when it did not answer.
    LRESULT Order(UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window_, message, wParam, lParam, SMTO_ABORTIFHUNG, kOrderTimeoutMs, &result))
            return -1;
        return static_cast<LRESULT>(result);
    }
    LRESULT SetHook(WPARAM install, DWORD threadId) { return Order(tray64::WM_PL_TRAY64_SET_HOOK, install, threadId); }
    LRESULT CaptureAt(HWND target, int x, int y) {
        return Order(tray64::WM_PL_TRAY64_CAPTURE_TEXT, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }

    // The messages of the companion's process (its own and those of the stand-ins it loaded), in order.
    std::vector<std::wstring> Messages() const {
        std::vector<std::wstring> messages;
        for (const ObservedLogRecord& record : observer_.Records()) {
            if (companion_ && record.processId == companion_->Id()) messages.push_back(record.message);
        }
        return messages;
    }
    int Count(const std::wstring& prefix) const {
        int count = 0;
        for (const std::wstring& message : Messages()) count += message.compare(0, prefix.size(), prefix) == 0;
        return count;
    }
    // Each prefix found after the one before it.
    ::testing::AssertionResult InOrder(const std::vector<std::wstring>& prefixes) const {
        const std::vector<std::wstring> messages = Messages();
        size_t at = 0;
        for (const std::wstring& prefix : prefixes) {
            while (at < messages.size() && messages[at].compare(0, prefix.size(), prefix) != 0) ++at;
            if (at == messages.size()) {
                std::string seen;
                for (const std::wstring& message : messages) seen += "\n  " + Narrow(message);
                return ::testing::AssertionFailure() << "not found in order: " << Narrow(prefix) << "; seen:" << seen;
            }
            ++at;
        }
        return ::testing::AssertionSuccess();
    }
    bool WaitFor(const std::wstring& prefix, DWORD timeoutMs = 10000) {
        const DWORD id = companion_->Id();
        return observer_.WaitFor(
            [&](const ObservedLogRecord& record) {
                return record.processId == id && record.message.compare(0, prefix.size(), prefix) == 0;
            },
            timeoutMs);
    }

    LogObserver observer_{0};
    ManagerStandIn manager_;
    std::unique_ptr<pltest::TestProgramFolder> folder_;
    std::wstring companionName_;
    std::unique_ptr<pltest::ChildProcess> companion_;
    HWND window_ = nullptr;
};

TEST_F(Tray64Test, IsAHiddenWindowThatEndsOnCloseWithItsExitCode) {
    MakeFolder(L"window");
    ASSERT_TRUE(Start());
    wchar_t className[64] = {};
    GetClassNameW(window_, className, 64);
    EXPECT_STREQ(L"PLTRAY64", className);
    EXPECT_FALSE(IsWindowVisible(window_));
    EXPECT_EQ(0, GetWindowLongW(window_, GWL_STYLE) & (WS_VISIBLE | WS_POPUP | WS_CHILD)) << "a plain top-level window";

    PostMessageW(window_, WM_CLOSE, 0, 0);
    DWORD exitCode = 99;
    ASSERT_TRUE(companion_->WaitForExit(10000, &exitCode));
    EXPECT_EQ(0u, exitCode);
    EXPECT_EQ(0, Count(L"[hook double]")) << "nothing was installed, so nothing is removed";
}

TEST_F(Tray64Test, InstallsTheHookForAllThreadsOnceAndRemovesIt) {
    MakeFolder(L"global");
    ASSERT_TRUE(Start());
    EXPECT_EQ(1, SetHook(1, 0));
    EXPECT_EQ(1, SetHook(1, 0));
    EXPECT_EQ(1, Count(L"[hook double] InstallHook(0)")) << "the second order finds the hook installed";
    EXPECT_EQ(1, Count(L"Successfully installed global 64 bits keyboard hook"));

    EXPECT_EQ(1, SetHook(0, 0));
    EXPECT_TRUE(InOrder({L"[hook double] InstallHook(0)", L"[hook double] UnInstallHook",
                         L"Successfully uninstalled 64 bits keyboard hook"}));
    EXPECT_EQ(1, SetHook(0, 0)) << "removing with nothing installed";
    EXPECT_EQ(1, Count(L"[hook double] UnInstallHook"));

    // Installed again after the removal: the library was freed, so it is loaded and called anew.
    EXPECT_EQ(1, SetHook(1, 0));
    EXPECT_EQ(2, Count(L"[hook double] InstallHook(0)"));
}

TEST_F(Tray64Test, MovesThePerThreadHookFromOneThreadToAnother) {
    MakeFolder(L"thread");
    ASSERT_TRUE(Start());
    EXPECT_EQ(1, SetHook(1, 1111));
    EXPECT_EQ(1, SetHook(1, 1111));
    EXPECT_EQ(1, Count(L"[hook double] InstallHook(1111)"));
    EXPECT_EQ(1, SetHook(1, 2222));
    EXPECT_TRUE(
        InOrder({L"[hook double] InstallHook(1111)", L"Successfully installed 64 bits keyboard hook for thread 1111",
                 L"Uninstalling hook for thread id 1111 and installing for 2222", L"[hook double] UnInstallHook",
                 L"[hook double] InstallHook(2222)", L"Successfully installed 64 bits keyboard hook for thread 2222"}));
    // B is the hooked thread now: ordering B again changes nothing.
    EXPECT_EQ(1, SetHook(1, 2222));
    EXPECT_EQ(1, Count(L"[hook double] InstallHook(2222)"));

    // The hook for all threads replaces the per-thread one, and a per-thread order replaces that again:
    // one hook at a time.
    EXPECT_EQ(1, SetHook(1, 0));
    EXPECT_EQ(1, SetHook(1, 3333));
    EXPECT_TRUE(
        InOrder({L"[hook double] InstallHook(2222)", L"[hook double] UnInstallHook", L"[hook double] InstallHook(0)",
                 L"[hook double] UnInstallHook", L"[hook double] InstallHook(3333)"}));
    EXPECT_EQ(1, SetHook(0, 3333));
    EXPECT_EQ(4, Count(L"[hook double] UnInstallHook"));
}

TEST_F(Tray64Test, AFailedInstallIsTriedAgainOnTheNextOrder) {
    MakeFolder(L"fails", L"pl_hook_double_fails.dll");
    ASSERT_TRUE(Start());
    EXPECT_EQ(0, SetHook(1, 0));
    EXPECT_EQ(0, SetHook(1, 0));
    EXPECT_EQ(2, Count(L"[hook double] InstallHook(0)")) << "a loaded library is not an installed hook";
    EXPECT_EQ(2, Count(L"Unexpected Penlark global 64 keyboard key failure (error 5)"));
    EXPECT_EQ(0, Count(L"Successfully installed"));

    EXPECT_EQ(0, SetHook(1, 1111));
    EXPECT_EQ(0, SetHook(1, 1111));
    EXPECT_EQ(2, Count(L"[hook double] InstallHook(1111)")) << "a failed thread is not the hooked thread";
    EXPECT_EQ(2, Count(L"Unexpected Penlark 64 keyboard key failure (error 5)"));
}

TEST_F(Tray64Test, ReportsAMissingOrIncompleteHookLibrary) {
    struct Case {
        const wchar_t* name;
        const wchar_t* library;  // as Hookwire64.dll; empty: none
        std::wstring record;
    };
    const Case cases[] = {
        {L"nohook", L"", L"Failed to install hook from module '"},
        {L"noinstall", L"pl_hook_double_no_install.dll",
         L"Failed to get proc address of 'InstallHook' with last error 127"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        observer_.Clear();
        MakeFolder(c.name, c.library);
        ASSERT_TRUE(Start());
        EXPECT_EQ(0, SetHook(1, 0));
        EXPECT_EQ(0, SetHook(1, 4444));
        EXPECT_EQ(2, Count(c.record));
        EXPECT_EQ(0, Count(L"Unexpected Penlark")) << "the call that was never made did not fail";
        if (c.library[0] == 0) {
            EXPECT_EQ(2, Count(L"Failed to install hook from module '" + folder_->Path() +
                               L"Hookwire64.dll' with last error 126"));
        }
        PostMessageW(window_, WM_CLOSE, 0, 0);
        ASSERT_TRUE(companion_->WaitForExit(10000));
        // The next case's companion must not find this one's window.
        ASSERT_TRUE(pltest::PumpUntil([&] { return !IsWindow(window_); }, 10000));
    }
}

TEST_F(Tray64Test, EndsByItselfWhenTheManagerWindowIsGoneAndRemovesTheHook) {
    MakeFolder(L"orphan");
    ASSERT_TRUE(Start());
    ASSERT_EQ(1, SetHook(1, 0));
    ASSERT_TRUE(manager_.Destroy());
    const DWORD gone = GetTickCount();
    DWORD exitCode = 99;
    // One timer period (2000 ms) and the 200 ms before the unhook; the rest is slack for a busy machine.
    ASSERT_TRUE(companion_->WaitForExit(10000, &exitCode)) << "still running without the manager window";
    const DWORD took = GetTickCount() - gone;
    EXPECT_EQ(0u, exitCode);
    EXPECT_TRUE(InOrder({L"[hook double] InstallHook(0)", L"[hook double] UnInstallHook",
                         L"Successfully uninstalled 64 bits keyboard hook"}));
    std::printf("ended %lu ms after the manager window\n", static_cast<unsigned long>(took));
}

TEST_F(Tray64Test, ASecondStartEndsAtOnceAndLeavesTheFirstAlone) {
    MakeFolder(L"second");
    ASSERT_TRUE(Start());
    pltest::ChildProcess second;
    ASSERT_TRUE(second.Start(folder_->Path() + L"PLTray64.exe", L"outlook64"));
    DWORD exitCode = 99;
    ASSERT_TRUE(second.WaitForExit(kStartTimeoutMs, &exitCode));
    EXPECT_EQ(0u, exitCode);
    ASSERT_TRUE(observer_.WaitFor(
        [&](const ObservedLogRecord& record) {
            return record.processId == second.Id() && record.message == L"Another PLTray64 is already running!" &&
                   record.severity == 2 && record.category == 1;
        },
        5000));
    for (const ObservedLogRecord& record : observer_.Records()) {
        if (record.processId == second.Id()) {
            EXPECT_EQ(L"Another PLTray64 is already running!", record.message) << "the second start did nothing else";
        }
    }
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_EQ(1, SetHook(1, 0)) << "the first one still answers";
}

// The target of a capture: a 64-bit window whose title the capture stand-in reads as its three texts.
class CaptureTarget {
public:
    explicit CaptureTarget(const std::wstring& title) {
        if (!process_.Start(pltest::Win64BinFolder() + L"pl_target_window.exe", L"\"" + title + L"\" plain")) return;
        window_ = pltest::WaitForProcessWindow(process_.Id(), nullptr, title.c_str(), kStartTimeoutMs);
    }
    ~CaptureTarget() {
        if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
        process_.WaitForExit(5000);
    }
    HWND Window() const { return window_; }
    POINT Middle() const {
        RECT rect = {};
        GetWindowRect(window_, &rect);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

private:
    pltest::ChildProcess process_;
    HWND window_ = nullptr;
};

TEST_F(Tray64Test, CapturesTheWordAtAPointAndSendsItBeforeAnswering) {
    MakeFolder(L"capture");
    ASSERT_TRUE(Start());
    CaptureTarget target(L"alpha||gamma");
    ASSERT_TRUE(target.Window());
    const POINT middle = target.Middle();

    ASSERT_EQ(1, CaptureAt(target.Window(), middle.x, middle.y));
    // Already here when the send returns: this thread did not pump in between.
    ASSERT_EQ(1u, manager_.Words().size());
    EXPECT_EQ(L"alphagamma", manager_.Words()[0]) << "the present texts joined in their order";
    const std::wstring told = L"[word capture double] capture count=10 reserved=0 window=1 x=" +
                              std::to_wstring(middle.x) + L" y=" + std::to_wstring(middle.y) + L" x2=" +
                              std::to_wstring(middle.x) + L" y2=" + std::to_wstring(middle.y) + L" flags=1";
    EXPECT_TRUE(InOrder({told, L"[word capture double] Stop"}));

    // A point with no text there (off the screen's left and top: both coordinates are signed).
    EXPECT_EQ(1, CaptureAt(target.Window(), -5, -7));
    EXPECT_EQ(1u, manager_.Words().size()) << "nothing found, nothing sent";
    EXPECT_TRUE(
        InOrder({told, L"[word capture double] capture count=10 reserved=0 window=1 x=-5 y=-7 x2=-5 y2=-7 flags=1",
                 L"[word capture double] Stop"}));

    // A failing capture (no window there) sends nothing and answers 0; the capture is still ended.
    EXPECT_EQ(0, CaptureAt(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7ff0)), 1, 1));
    EXPECT_EQ(1u, manager_.Words().size());
    EXPECT_EQ(3, Count(L"[word capture double] Stop"));
}

TEST_F(Tray64Test, CapturesAWordOfAnEditControlWithTheShippedComponent) {
    MakeFolder(L"realcapture", L"pl_hook_double.dll", L"PickTextX_x64.dll");
    ASSERT_TRUE(Start());
    pltest::ChildProcess target;
    const std::wstring title = L"companion capture target";
    ASSERT_TRUE(target.Start(pltest::Win64BinFolder() + L"pl_target_window.exe",
                             L"\"" + title + L"\" plain \"heron stood in the reeds\""));
    const HWND frame = pltest::WaitForProcessWindow(target.Id(), nullptr, title.c_str(), kStartTimeoutMs);
    ASSERT_NE(nullptr, frame);
    HWND control = nullptr;
    ASSERT_TRUE(pltest::PumpUntil([&] { return (control = GetWindow(frame, GW_CHILD)) != nullptr; }, 5000));
    // The first word sits at the control's top-left corner.
    POINT point = {4, 6};
    ClientToScreen(control, &point);

    EXPECT_EQ(1, CaptureAt(control, point.x, point.y));
    ASSERT_EQ(1u, manager_.Words().size());
    EXPECT_EQ(L"heron", manager_.Words()[0]);
    PostMessageW(frame, WM_CLOSE, 0, 0);
    target.WaitForExit(10000);
}

TEST_F(Tray64Test, ReportsAMissingOrIncompleteCaptureComponent) {
    struct Case {
        const wchar_t* name;
        const wchar_t* component;  // as PickTextX_x64.dll; empty: none
        const wchar_t* record;     // the start of the one TRAY error, or empty for none
        int records;
    };
    const Case cases[] = {
        {L"nocapture", L"", L"Failed to load module '", 2},
        // The older stand-in knows the capture object's class but not the request's.
        {L"norequest", L"pl_capture_double.dll", L"Failed create class from module '", 2},
        {L"noclassobject", L"pl_capture_double_no_class_object.dll", L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        observer_.Clear();
        MakeFolder(c.name, L"pl_hook_double.dll", c.component);
        ASSERT_TRUE(Start());
        EXPECT_EQ(0, CaptureAt(manager_.Handle(), 1, 1));
        EXPECT_EQ(0, CaptureAt(manager_.Handle(), 1, 1));
        EXPECT_TRUE(manager_.Words().empty());
        int errors = 0;
        for (const ObservedLogRecord& record : observer_.Records()) {
            if (record.processId == companion_->Id() && record.severity == 3) ++errors;
        }
        EXPECT_EQ(c.records, errors);
        if (c.record[0]) {
            EXPECT_EQ(c.records, Count(c.record));
        }
        PostMessageW(window_, WM_CLOSE, 0, 0);
        ASSERT_TRUE(companion_->WaitForExit(10000));
        ASSERT_TRUE(pltest::PumpUntil([&] { return !IsWindow(window_); }, 10000));
    }
}

// The 64-bit security manager's registration that a test made, removed from the 64-bit registry view
// (the companion registers it there), so that the next test finds it unregistered again.
class SecurityManagerRegistrationScope {
public:
    ~SecurityManagerRegistrationScope() { Remove(); }
    static bool Registered() {
        HKEY key = nullptr;
        const bool found = RegOpenKeyExW(HKEY_CLASSES_ROOT, kClassKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) ==
                           ERROR_SUCCESS;
        if (key) RegCloseKey(key);
        return found;
    }
    static void Remove() { DeleteTree(HKEY_CLASSES_ROOT, kClassKey); }

private:
    static constexpr const wchar_t* kClassKey = L"CLSID\\{20E1481B-E285-4ABC-ADC7-AE24842B81CD}";

    // Every level opened in the 64-bit view: a key opened there does not take its view to its subkeys'
    // removal.
    static void DeleteTree(HKEY parent, const std::wstring& name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) return;
        for (;;) {
            wchar_t child[256];
            DWORD length = 256;
            if (RegEnumKeyExW(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            const size_t before = CountSubkeys(key);
            DeleteTree(key, child);
            if (CountSubkeys(key) >= before) break;  // could not remove it: stop rather than loop
        }
        RegCloseKey(key);
        typedef LONG(WINAPI * DeleteKeyEx)(HKEY, LPCWSTR, REGSAM, DWORD);
        const auto deleteKeyEx = reinterpret_cast<DeleteKeyEx>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegDeleteKeyExW")));
        if (deleteKeyEx) {
            deleteKeyEx(parent, name.c_str(), KEY_WOW64_64KEY, 0);
        } else {
            RegDeleteKeyW(parent, name.c_str());
        }
    }
    static size_t CountSubkeys(HKEY key) {
        DWORD count = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
        return count;
    }
};

TEST_F(Tray64Test, AnOutlook64ArgumentRegistersTheSecurityManagerAndCreatesItAgain) {
    SecurityManagerRegistrationScope registration;
    registration.Remove();
    ASSERT_FALSE(SecurityManagerRegistrationScope::Registered());
    MakeFolder(L"outlook");
    ASSERT_TRUE(folder_->Add(pltest::Win64BinFolder() + L"pl_securitymanager_double.dll", L"osmax64.ocx"));
    ASSERT_TRUE(folder_->Add(pltest::Win64BinFolder() + L"pl_secman_double.dll", L"secman64.dll"));
    // In capitals, with other characters around it, among other arguments.
    ASSERT_TRUE(Start(L"/quiet x-OutLook64-y"));
    // The creation's last step. (An order is no sign of the end: COM's calls may serve sent messages.)
    ASSERT_TRUE(WaitFor(L"[security manager double] released"));
    EXPECT_TRUE(InOrder({L"Failed to create the OutlookSecurityManager with error 0x80040154 - trying to reregister it",
                         L"[security manager double] DllRegisterServer", L"[secman double] DllRegisterServer",
                         L"[security manager double] created", L"[security manager double] Run",
                         L"[security manager double] released"}));
    EXPECT_EQ(0, Count(L"Failed to register"));
    EXPECT_EQ(0, Count(L"Failed to create the OutlookSecurityManager with error 0x80040154 even"));
    EXPECT_TRUE(SecurityManagerRegistrationScope::Registered());
    PostMessageW(window_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(companion_->WaitForExit(10000));
}

TEST_F(Tray64Test, OnlyArgumentsWithOutlook64PrepareTheSecurityManagerOncePerToken) {
    SecurityManagerRegistrationScope::Remove();
    struct Case {
        const wchar_t* name;
        const wchar_t* program;  // the companion's file name in the folder
        const wchar_t* arguments;
        int preparations;
    };
    const Case cases[] = {
        {L"none", L"PLTray64.exe", L"", 0},
        {L"near", L"PLTray64.exe", L"outlook 64 outlook6 OUTLOOK", 0},
        {L"name", L"outlook64.exe", L"", 0},  // the program's own name is not an argument
        {L"twice", L"PLTray64.exe", L"OUTLOOK64\toutlook64x", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        observer_.Clear();
        // No security manager files: each preparation fails at the first registration.
        MakeFolder(c.name, L"pl_hook_double.dll", L"pl_word_capture_double.dll", c.program);
        ASSERT_TRUE(Start(c.arguments));
        // Counted once the program has ended: its records are all in, whatever the preparation did.
        PostMessageW(window_, WM_CLOSE, 0, 0);
        ASSERT_TRUE(companion_->WaitForExit(10000));
        EXPECT_EQ(c.preparations, Count(L"Failed to create the OutlookSecurityManager with error 0x80040154 - trying"));
        EXPECT_EQ(c.preparations, Count(L"Failed to register osmax.ocx with error 0x8000007e!"));
        ASSERT_TRUE(pltest::PumpUntil([&] { return !IsWindow(window_); }, 10000));
    }
}

}  // namespace
