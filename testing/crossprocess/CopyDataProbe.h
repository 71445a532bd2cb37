#pragma once
// The packet that the cross-process test sends between a 64-bit and a 32-bit process, and the
// WM_COPYDATA plumbing both sides share.

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/core/PacketCodec.h"

namespace pltest {

// dwData of the three packets: the 64-bit helper's probe, the 32-bit test's echo of the fields it
// read, and the helper's answer with the fields it read from the echo.
const ULONG_PTR kProbeKind = 0x5A01;
const ULONG_PTR kEchoKind = 0x5A02;
const ULONG_PTR kAnswerKind = 0x5A03;

struct ProbeFields {
    uint32_t version = 0;
    intptr_t window = 0;  // a window of the sender; a 32-bit reader keeps its low half
    std::u16string application;
    uint32_t flags = 0;
    std::u16string text;

    bool operator==(const ProbeFields& other) const {
        return version == other.version && window == other.window && application == other.application &&
               flags == other.flags && text == other.text;
    }
};

// The fields the helper sends, with its own window.
ProbeFields ExpectedProbe(HWND senderWindow);

pl::PacketWriter Encode(const ProbeFields& fields);
// Every field, and nothing after the last one; false for a short or overlong packet.
bool Decode(const COPYDATASTRUCT& data, ProbeFields& fields);

// SendMessageTimeout of WM_COPYDATA (SMTO_ABORTIFHUNG); true when the receiver answered non-zero.
bool SendPacket(HWND target, HWND sender, ULONG_PTR kind, const pl::PacketWriter& packet, UINT timeoutMs);

}  // namespace pltest
