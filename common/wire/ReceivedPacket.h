#pragma once
// A received WM_COPYDATA as a copy-data packet: its kind and a copy of exactly cbData bytes at lpData,
// taken while the message is handled. A message without data (lParam null, lpData null or cbData 0)
// gives an empty packet, whose every read fails.

#include <windows.h>

#include "common/core/CopyDataPacket.h"

namespace pl {

inline CopyDataPacket ReceivedPacket(const COPYDATASTRUCT* message) {
    if (!message) return CopyDataPacket(0);
    return CopyDataPacket(static_cast<uint64_t>(message->dwData), message->lpData,
                          message->lpData ? message->cbData : 0);
}

}  // namespace pl
