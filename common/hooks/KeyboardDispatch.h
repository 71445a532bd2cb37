#pragma once
// The body of the registry's keyboard hook procedure, apart from handing the key on. Exposed so that the
// dispatch cost can be measured without the cost of real input around it.

#include <windows.h>

namespace pl {

// Calls the calling thread's keyboard handlers in registration order until one consumes the key.
// Handlers added while the walk runs are left for the next key; handlers removed while it runs are not
// called any more. No lock is held while a handler runs. Returns true when a handler consumed the key.
bool RunKeyboardHandlersOfCurrentThread(UINT virtualKey, bool keyUp);

}  // namespace pl
