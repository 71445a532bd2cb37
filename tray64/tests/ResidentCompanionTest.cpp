// The resident program with the real 64-bit companion in its folder (in place of the stand-in its own
// tests use): it starts the companion, the companion carries out an order to hook the 64-bit threads,
// and the companion ends with the resident program, unhooking on its way out, whether the program
// closes it or just disappears.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/wire/WireProtocol.h"
#include "tray/tests/ResidentProgram.h"

namespace {

using namespace traytest;
using namespace pl::wire;

class ResidentCompanionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(observer_.IsRunning()); }

    // The resident program of the folder with the real companion and the 64-bit hook stand-in beside it.
    void StartProgram() {
        Components components;
        components.tray64 = L"PLTray64.exe";
        program_.reset(new ResidentProgram(L"realtray64", components));
        ASSERT_TRUE(program_->Folder().Add(pltest::Win64BinFolder() + L"pl_hook_double.dll", L"Hookwire64.dll"));
        ASSERT_TRUE(program_->StartAndWaitUntilReady());
        // A 64-bit program's first start is slow.
        ASSERT_TRUE(pltest::PumpUntil(
            [&] {
                for (DWORD id : pltest::ProcessesInFolder(program_->Path())) {
                    if (id != program_->ProcessId()) companionId_ = id;
                }
                return companionId_ != 0;
            },
            30000));
        companion_ = pltest::WaitForProcessWindow(companionId_, L"PLTRAY64", peer::kTray64Title, 30000);
        ASSERT_NE(nullptr, companion_);
    }
    // The order the resident program gives when the hot key is pressed on a 64-bit window.
    LRESULT InstallFor64BitThreads() {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(companion_, tray64::WM_PL_TRAY64_SET_HOOK, 1, 0, SMTO_ABORTIFHUNG, 10000, &result)) {
            return -1;
        }
        return static_cast<LRESULT>(result);
    }
    bool NothingLeft(DWORD timeoutMs) {
        return pltest::PumpUntil([&] { return pltest::ProcessesInFolder(program_->Path()).empty(); }, timeoutMs);
    }

    ProductKeyScope key_;
    LogObserver observer_{0};
    std::unique_ptr<ResidentProgram> program_;
    DWORD companionId_ = 0;
    HWND companion_ = nullptr;
};

TEST_F(ResidentCompanionTest, TheProgramStartsTheCompanionAndClosesItWhichUnhooks) {
    StartProgram();
    ASSERT_EQ(1, InstallFor64BitThreads());
    EXPECT_EQ(1, CountOf(MessagesOf(observer_, companionId_), L"[hook double] InstallHook(0)"));

    EXPECT_EQ(1, program_->CloseAndWait());
    EXPECT_TRUE(NothingLeft(10000));
    EXPECT_TRUE(InOrder(MessagesOf(observer_, 0), {L"Successfully uninstalled global 32 bits keyboard hook",
                                                   L"Successfully uninstalled 64 bits keyboard hook",
                                                   L"Waiting for the 64 bits tray process to terminate..."}));
    EXPECT_TRUE(InOrder(MessagesOf(observer_, companionId_),
                        {L"[hook double] InstallHook(0)", L"[hook double] UnInstallHook"}));
    EXPECT_EQ(-1, IndexOf(MessagesOf(observer_, 0), L"Timeout occured while waiting for PLTray64 process"));
}

TEST_F(ResidentCompanionTest, TheCompanionEndsByItselfWhenTheProgramIsGoneAndUnhooks) {
    StartProgram();
    ASSERT_EQ(1, InstallFor64BitThreads());
    program_->Process().Terminate();
    ASSERT_TRUE(program_->Process().WaitForExit(10000));
    // One timer period of the companion (2000 ms); the rest is slack for a busy machine.
    EXPECT_TRUE(NothingLeft(10000)) << "the companion outlived the resident program";
    EXPECT_TRUE(
        InOrder(MessagesOf(observer_, companionId_), {L"[hook double] InstallHook(0)", L"[hook double] UnInstallHook",
                                                      L"Successfully uninstalled 64 bits keyboard hook"}));
}

}  // namespace
