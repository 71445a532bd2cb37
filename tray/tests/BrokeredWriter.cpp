// A process in (simulated) protected mode for the brokered registry write's tests:
//   pl_brokered_writer D <name> <number> | S <name> <text>
// stores the value with the system's registry functions, which in protected mode send it to the
// resident program. Exit code 0 when the store reported success.
#include <windows.h>

#include <cwchar>

#include "common/services/Paths.h"
#include "common/services/Registry.h"

namespace {

using pl::SetProtectedModeProbe;
using pl::StoreRegistryDword;
using pl::StoreRegistryString;
using pl::kProductKey;
bool InProtectedMode() { return true; }
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 100;
    SetProtectedModeProbe(&InProtectedMode);
    // The key named here does not matter: a brokered value always lands under the current user's.
    const bool stored = argv[1][0] == L'D' ? StoreRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, argv[2],
                                                                static_cast<DWORD>(_wtoi(argv[3])))
                                           : StoreRegistryString(HKEY_LOCAL_MACHINE, kProductKey, argv[2], argv[3]);
    return stored ? 0 : 1;
}
