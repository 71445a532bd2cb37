#pragma once
#include <windows.h>

#include <string>

namespace pl {

// The executable name of the running process with that id, from a process snapshot; empty when there
// is no such process or no snapshot.
std::u16string GetProcessNameById(DWORD processId);

}  // namespace pl
