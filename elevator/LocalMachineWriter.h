#pragma once
// The elevated writer: one string or DWORD value into an existing key of the machine's registry, only
// under the product's own key. The object holds no state; every call opens and closes its key.

#include <windows.h>

#include "Liftwell.h"
#include "common/framework/ComObject.h"
#include "common/framework/TypeLibDispatch.h"

namespace pl {

class LocalMachineWriter : public ComObject<LocalMachineWriter, TypeLibDispatch<ILocalMachineWriter>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<LocalMachineWriter, ILocalMachineWriter>(IID_ILocalMachineWriter),
        InterfaceEntryOf<LocalMachineWriter, ILocalMachineWriter>(IID_IDispatch),
    };

    // E_FAIL for a path outside the product's key, a key that does not exist or cannot be opened for
    // writing, and a failed write; nothing is created.
    STDMETHODIMP WriteString(BSTR path, BSTR var, BSTR value) override;
    STDMETHODIMP WriteLong(BSTR path, BSTR var, LONG value) override;
};

}  // namespace pl
