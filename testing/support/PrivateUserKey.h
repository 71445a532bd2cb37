#pragma once
// A test program of its own HKEY_CURRENT_USER: before the first test, HKEY_CURRENT_USER of this process
// is pointed at a fresh key of the real user's (HKCU\Software\PenlarkTest\<process id>), which is
// removed after the last one. Every registry call of the process that names HKEY_CURRENT_USER (the
// product's code, the system's own DLLs loaded in it) lands there, so tests whose registry work stays in
// their own process need no lock against each other: every ctest test is a process of its own.
// Other processes (a peer, a server) still see the real key: a test whose peer reads what it wrote
// keeps the registry lock. pl_test's PRIVATE_USER_KEY links this in.

#include <windows.h>

#include <string>

namespace pltest {

// The real user's key that stands in for HKEY_CURRENT_USER here, below HKEY_CURRENT_USER as the other
// processes see it; empty when the program does not run with one.
std::wstring PrivateUserKeyPath();

}  // namespace pltest
