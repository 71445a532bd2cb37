#pragma once
// The manager window's receiver of the brokered registry write (PLCD_REGISTRY_WRITE, 0x5678): a browser
// in protected mode cannot write the registry itself and sends the value here. Only the values of the
// allow-list in core/RegistryWriteRequest.h are written, under the current user's product key; anything
// else is refused with a log record.

#include <windows.h>

namespace pl {

// kind is the packet's dwData, size its cbData. True when the packet was a registry write (written,
// refused or ignored as incomplete), false for another kind.
bool OnRegistryUpdateRequest(ULONG_PTR kind, DWORD size, const void* data);

}  // namespace pl
