// A crash in a test program ends it within seconds with the exception as its exit code.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/support/Peer.h"

namespace {

TEST(CrashExitTest, ACrashingProgramEndsAtOnceWithItsExceptionCode) {
    pltest::PeerProcess process;
    ASSERT_TRUE(process.Start(pltest::SiblingPath(L"pl_crashing_program.exe"))) << process.StartError();
    process.Wait(20000, pltest::PeerWait::Blocking);
    ASSERT_TRUE(process.Ended()) << "the crashed program was held (a crash debugger?)";
    const DWORD exitCode = process.ExitCode();
    EXPECT_EQ(static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION), exitCode);
}

}  // namespace
