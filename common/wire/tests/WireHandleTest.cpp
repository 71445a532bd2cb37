// Handles on the wire are sign-extended 64-bit values in both builds, so a 32-bit handle read by a 64-bit
// peer is the handle that peer's Windows knows, and a value from a 64-bit peer keeps its low half here.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "common/wire/WireHandle.h"

namespace {

TEST(WireHandleTest, HandlesTravelSignExtendedAndComeBackUnchanged) {
    struct Case {
        intptr_t handle;
        int64_t wire;
    } cases[] = {
        {0, 0},
        {0x0001002A, 0x0001002A},
        {static_cast<intptr_t>(-2), -2},  // HWND_NOTOPMOST and friends are negative
        {static_cast<intptr_t>(static_cast<int32_t>(0x80001234)), static_cast<int64_t>(static_cast<int32_t>(0x80001234))},
    };
    for (const Case& c : cases) {
        const HWND window = reinterpret_cast<HWND>(c.handle);
        EXPECT_EQ(c.wire, pl::HandleToWire(window)) << c.handle;
        EXPECT_EQ(window, pl::HandleFromWire(c.wire)) << c.handle;
    }
}

TEST(WireHandleTest, AValueFromA64BitPeerKeepsWhatThisBuildCanHold) {
    const int64_t wire = 0x123456789ABCDEF0LL;
    const HWND window = pl::HandleFromWire(wire);
    EXPECT_EQ(static_cast<intptr_t>(wire), reinterpret_cast<intptr_t>(window));
}

}  // namespace
