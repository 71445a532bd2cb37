#include "elevator/LocalMachineWriter.h"

#include <string>

#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/win/ScopedHandles.h"
#include "common/win/WideText.h"
#include "elevator/core/MachineKeyPath.h"

namespace pl {

namespace {

// Read, set values and create sub-keys: what the writer asks of the key it opens.
const REGSAM kWriterAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// The path exactly as the registry would see it: a BSTR with a NUL inside would be cut there by
// RegOpenKeyExW, so the rule judges the whole BSTR and refuses such a path.
bool IsWritablePath(BSTR path) { return IsProductMachineKeyPath(ToU16(BstrText(path))); }

HRESULT WriteMachineValue(BSTR path, BSTR var, DWORD type, const BYTE* data, DWORD bytes) {
    if (!IsWritablePath(path)) return E_FAIL;
    const ScopedKey key = OpenScopedKey(HKEY_LOCAL_MACHINE, path, kWriterAccess);
    if (!key) return E_FAIL;
    return RegSetValueExW(key.Get(), var, 0, type, data, bytes) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

}  // namespace

STDMETHODIMP LocalMachineWriter::WriteString(BSTR path, BSTR var, BSTR value) {
    return GuardCom(L"LocalMachineWriter::WriteString", [&]() -> HRESULT {
        // A null BSTR is the empty text; the stored size counts the terminating NUL.
        const wchar_t* text = value ? value : L"";
        const DWORD bytes = static_cast<DWORD>((SysStringLen(value) + 1) * sizeof(wchar_t));
        return WriteMachineValue(path, var, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
    });
}

STDMETHODIMP LocalMachineWriter::WriteLong(BSTR path, BSTR var, LONG value) {
    return GuardCom(L"LocalMachineWriter::WriteLong", [&]() -> HRESULT {
        const DWORD number = static_cast<DWORD>(value);
        return WriteMachineValue(path, var, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    });
}

}  // namespace pl
