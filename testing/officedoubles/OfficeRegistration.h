#pragma once
// How a double makes itself findable as Office is: its program id names its class in
// HKEY_CLASSES_ROOT (so CLSIDFromProgID finds it), its type library is registered as Office registers
// its own (the event interfaces are marshalled from it; Wine builds no stub for the dual interfaces, so
// a caller in another process reaches them through IDispatch), and its application object is announced
// in the running object table (so GetActiveObject finds it).

#include <windows.h>

#include <string>

namespace pl::officedouble {

class ActiveObjectAnnouncement {
public:
    ActiveObjectAnnouncement() = default;
    ~ActiveObjectAnnouncement() { Revoke(); }
    ActiveObjectAnnouncement(const ActiveObjectAnnouncement&) = delete;
    ActiveObjectAnnouncement& operator=(const ActiveObjectAnnouncement&) = delete;

    // Registers progId for clsid and the module's type library, then announces object under clsid.
    HRESULT Announce(const wchar_t* progId, REFCLSID clsid, IUnknown* object);
    void Revoke();

private:
    DWORD cookie_ = 0;
};

}  // namespace pl::officedouble
