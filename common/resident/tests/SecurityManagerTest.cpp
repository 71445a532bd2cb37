// The Outlook security manager as its callers use it, against the stand-in registered from a test
// program folder: creation with OleRun and the interface query, the warnings switched off around the
// object-model calls, and the start-up preparation that registers the component's two files when it
// cannot be created.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/resident/OutlookSecurityManager.h"
#include "common/resident/tests/ResidentTestSupport.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/support/RegistryValue.h"

namespace {

using namespace residenttest;

const wchar_t kDouble[] = L"[security manager double] ";

// The double's records only, without its prefix.
std::vector<std::wstring> DoubleCalls(const LogObserver& observer) {
    std::vector<std::wstring> calls;
    for (const std::wstring& message : Messages(observer)) {
        if (message.compare(0, lstrlenW(kDouble), kDouble) == 0) calls.push_back(message.substr(lstrlenW(kDouble)));
        if (message.compare(0, 16, L"[secman double] ") == 0) calls.push_back(L"secman " + message.substr(16));
    }
    return calls;
}

class SecurityManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        SetEnvironmentVariableW(L"PL_OSM_CHECK_ANSWER", nullptr);
        SetEnvironmentVariableW(L"PL_SECMAN_REGISTER_RESULT", nullptr);
        ASSERT_TRUE(observer_.IsRunning());
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"PL_OSM_CHECK_ANSWER", nullptr);
        SetEnvironmentVariableW(L"PL_SECMAN_REGISTER_RESULT", nullptr);
        CoFreeUnusedLibraries();
        CoUninitialize();
    }

    // The component's files in the folder and, when asked, registered (undone when the folder goes).
    void Install(pltest::TestProgramFolder& folder, bool registered) {
        ASSERT_TRUE(folder.Add(L"pl_securitymanager_double.dll", L"osmax.ocx"));
        ASSERT_TRUE(folder.Add(L"pl_secman_double.dll", L"secman.ocx"));
        if (registered) {
            ASSERT_EQ(S_OK, folder.RegisterServer(L"osmax.ocx"));
        }
    }

    bool Creatable() {
        pl::ComPtr<IDispatch> manager;
        return SUCCEEDED(pl::CreateOutlookSecurityManager(manager)) && manager;
    }

    LogObserver observer_{GetCurrentProcessId()};
};

TEST_F(SecurityManagerTest, CreationRunsTheObjectAndQueriesItsInterface) {
    pltest::TestProgramFolder folder(L"osm-create");
    Install(folder, true);
    observer_.Clear();
    {
        pl::ComPtr<IDispatch> manager;
        ASSERT_EQ(S_OK, pl::CreateOutlookSecurityManager(manager));
        ASSERT_TRUE(manager);
        // The interface asked for is the component's own, not only IDispatch.
        pl::ComPtr<IUnknown> own;
        EXPECT_EQ(S_OK, manager->QueryInterface(pl::IID_IOutlookSecurityManager, own.OutVoid()));
    }
    ASSERT_TRUE(observer_.WaitForMessage(L"[security manager double] released", 5000));
    EXPECT_EQ((std::vector<std::wstring>{L"created", L"Run", L"released"}), DoubleCalls(observer_));
}

TEST_F(SecurityManagerTest, WarningsAreOffForTheLifeOfTheSwitch) {
    pltest::TestProgramFolder folder(L"osm-switch");
    Install(folder, true);
    observer_.Clear();
    {
        pl::OutlookWarningsOff warningsOff;
        EXPECT_TRUE(warningsOff.Active());
        EXPECT_EQ((std::vector<std::wstring>{L"created", L"Run", L"Check(0)", L"DisableOOMWarnings(1)"}),
                  DoubleCalls(observer_));
    }
    ASSERT_TRUE(observer_.WaitForMessage(L"[security manager double] released", 5000));
    EXPECT_EQ((std::vector<std::wstring>{L"created", L"Run", L"Check(0)", L"DisableOOMWarnings(1)",
                                         L"DisableOOMWarnings(0)", L"released"}),
              DoubleCalls(observer_));
}

TEST_F(SecurityManagerTest, TheSwitchIsLeftAloneWhenTheProductSaysSo) {
    pltest::TestProgramFolder folder(L"osm-unused");
    Install(folder, true);
    for (DWORD use : {0u, 1u}) {
        pltest::ScopedRegistryValue setting(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", L"UseOLSecurityManager", use);
        observer_.Clear();
        {
            pl::OutlookWarningsOff warningsOff;
            EXPECT_EQ(use != 0, warningsOff.Active()) << use;
        }
        if (use) {
            ASSERT_TRUE(observer_.WaitForMessage(L"[security manager double] released", 5000));
            EXPECT_EQ(L"DisableOOMWarnings(0)", DoubleCalls(observer_).end()[-2]);
        } else {
            EXPECT_TRUE(DoubleCalls(observer_).empty());
        }
    }
}

TEST_F(SecurityManagerTest, ACheckThatIsNotOkSwitchesNothing) {
    pltest::TestProgramFolder folder(L"osm-check");
    Install(folder, true);
    SetEnvironmentVariableW(L"PL_OSM_CHECK_ANSWER", L"1");
    observer_.Clear();
    {
        pl::OutlookWarningsOff warningsOff;
        EXPECT_FALSE(warningsOff.Active());
    }
    ASSERT_TRUE(observer_.WaitForMessage(L"[security manager double] released", 5000));
    EXPECT_EQ((std::vector<std::wstring>{L"created", L"Run", L"Check(0)", L"released"}), DoubleCalls(observer_));
    EXPECT_GE(IndexOf(Messages(observer_),
                      L"OutlookSecurityManager->Check returned 1. DisableOOMWarnings(TRUE) was NOT called!"),
              0);
}

TEST_F(SecurityManagerTest, WithoutTheComponentTheSwitchLogsAndGoesOn) {
    {
        pl::OutlookWarningsOff warningsOff;
        EXPECT_FALSE(warningsOff.Active());
    }
    ASSERT_TRUE(
        observer_.WaitForMessage(L"Failed to create OutlookSecurityManager object with error 0x80040154", 5000));
}

TEST_F(SecurityManagerTest, PreparationCreatesARegisteredComponentOnly) {
    pltest::TestProgramFolder folder(L"osm-ready");
    Install(folder, true);
    observer_.Clear();
    bool registered = true;
    EXPECT_TRUE(pl::PrepareOutlookSecurityManager(folder.Path(), pl::kSecurityManagerFiles32, &registered));
    EXPECT_FALSE(registered);
    ASSERT_TRUE(observer_.WaitForMessage(L"[security manager double] released", 5000));
    EXPECT_EQ((std::vector<std::wstring>{L"created", L"Run", L"released"}), DoubleCalls(observer_));
}

TEST_F(SecurityManagerTest, PreparationRegistersBothFilesControlFirst) {
    pltest::TestProgramFolder folder(L"osm-register");
    Install(folder, false);
    ASSERT_FALSE(Creatable());
    observer_.Clear();
    bool registered = false;
    EXPECT_FALSE(pl::PrepareOutlookSecurityManager(folder.Path(), pl::kSecurityManagerFiles32, &registered));
    EXPECT_TRUE(registered);
    EXPECT_EQ(0,
              IndexOf(Messages(observer_),
                      L"Failed to create the OutlookSecurityManager with error 0x80040154 - trying to reregister it"));
    EXPECT_EQ((std::vector<std::wstring>{L"DllRegisterServer", L"secman DllRegisterServer"}), DoubleCalls(observer_));
    // The next creation finds it (and the folder unregisters it at the end).
    EXPECT_TRUE(Creatable());
    ASSERT_EQ(S_OK, folder.RegisterServer(L"osmax.ocx"));
}

TEST_F(SecurityManagerTest, TheFirstRegistrationFailureIsLoggedAndEndsThePreparation) {
    struct Case {
        const wchar_t* control;  // copied as osmax.ocx (null: missing)
        const wchar_t* library;  // copied as secman.ocx (null: missing)
        const wchar_t* secmanResult;
        const wchar_t* error;
        std::vector<std::wstring> calls;
    };
    const Case cases[] = {
        {nullptr, L"pl_secman_double.dll", nullptr, L"Failed to register osmax.ocx with error 0x8000007e!", {}},
        {L"pl_hook_double.dll",
         L"pl_secman_double.dll",
         nullptr,
         L"Failed to register osmax.ocx with error 0x8000007f!",
         {}},
        {L"pl_securitymanager_double.dll",
         nullptr,
         nullptr,
         L"Failed to register secman.ocx with error 0x8000007e!",
         {L"DllRegisterServer"}},
        {L"pl_securitymanager_double.dll",
         L"pl_secman_double.dll",
         L"80004005",
         L"Failed to register secman.ocx with error 0x80004005!",
         {L"DllRegisterServer", L"secman DllRegisterServer"}},
    };
    for (const Case& c : cases) {
        pltest::TestProgramFolder folder(L"osm-failure");
        if (c.control) {
            ASSERT_TRUE(folder.Add(c.control, L"osmax.ocx"));
        }
        if (c.library) {
            ASSERT_TRUE(folder.Add(c.library, L"secman.ocx"));
        }
        SetEnvironmentVariableW(L"PL_SECMAN_REGISTER_RESULT", c.secmanResult);
        observer_.Clear();
        bool registered = true;
        EXPECT_FALSE(pl::PrepareOutlookSecurityManager(folder.Path(), pl::kSecurityManagerFiles32, &registered));
        EXPECT_FALSE(registered);
        const std::vector<std::wstring> messages = Messages(observer_);
        EXPECT_GE(IndexOf(messages, c.error), 0) << Narrow(c.error);
        EXPECT_EQ(c.calls, DoubleCalls(observer_)) << Narrow(c.error);
        // Only the first failure is reported.
        int failures = 0;
        for (const std::wstring& message : messages) failures += message.compare(0, 18, L"Failed to register") == 0;
        EXPECT_EQ(1, failures);
        // A control that did get registered is taken out again.
        if (c.control && lstrcmpW(c.control, L"pl_securitymanager_double.dll") == 0)
            folder.RegisterServer(L"osmax.ocx");
    }
}

}  // namespace
