#pragma once
// The module (EXE or DLL) that this code is linked into, and the COM counters of that module.
// The framework is a static library, so every module that links it gets its own copy of these.

#include <windows.h>

#include <string>

namespace pl {

// The instance handle of the module this code is part of, valid from before DllMain runs.
HINSTANCE ThisModule();
// The module's full file path; empty when the system cannot give it.
std::wstring ThisModulePath();

// Live COM objects and IClassFactory::LockServer locks of this module. DllCanUnloadNow answers from
// these, so an object must count itself for as long as it lives (ComObject does).
class ComModule {
public:
    static void ObjectCreated();
    static void ObjectDestroyed();
    static void Lock();
    static void Unlock();

    static LONG ObjectCount();
    static LONG LockCount();  // objects plus server locks
    // S_OK when nothing of the module is in use, else S_FALSE: the answer of DllCanUnloadNow.
    static HRESULT CanUnloadNow();
};

}  // namespace pl
