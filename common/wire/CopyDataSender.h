#pragma once
// The one way this system sends a WM_COPYDATA packet: bounded, so that a receiver that is hung or gone
// never freezes the sender (which may be someone else's application hosting our hook), and with the
// receiver's answer kept at its full width.

#include <windows.h>

#include <cstddef>
#include <string>

namespace pl {

class CopyDataPacket;
class PacketWriter;

struct CopyDataReply {
    bool delivered = false;  // the receiver handled the message within the time-out
    LRESULT result = 0;      // what it answered (0 when not delivered)
};

// Sends kind with size bytes at data to target (wParam = sender, which may be null). Not delivered when
// target is not a window, the payload does not fit a COPYDATASTRUCT, or the receiver did not answer
// within timeoutMs (SMTO_ABORTIFHUNG).
CopyDataReply SendCopyData(HWND target, HWND sender, ULONG_PTR kind, const void* data, size_t size, UINT timeoutMs);
CopyDataReply SendCopyData(HWND target, HWND sender, ULONG_PTR kind, const PacketWriter& packet, UINT timeoutMs);
// The packet's own kind and the bytes built so far.
CopyDataReply SendCopyData(HWND target, HWND sender, const CopyDataPacket& packet, UINT timeoutMs);
// A string-only packet: the UTF-16 units and one 0 unit.
CopyDataReply SendCopyDataString(HWND target, HWND sender, ULONG_PTR kind, const std::wstring& text, UINT timeoutMs);

}  // namespace pl
