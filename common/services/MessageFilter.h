#pragma once
// Lets processes of lower integrity reach this process's windows with the given messages. Since Vista a
// program in the browser's protected mode runs at low integrity and the system drops the messages it
// sends to programs of medium integrity, unless the receiver admits them. XP has neither integrity
// levels nor ChangeWindowMessageFilter: there every message arrives already, and nothing is done.
// Nothing here logs, so that the log viewer itself may use it.

#include <windows.h>

#include <initializer_list>

namespace pl {

// Adds each message to the process's message filter. True when every message was admitted, or the
// system has no filter; false when the filter refused one (the others are still tried).
bool AdmitMessagesFromLowerIntegrity(std::initializer_list<UINT> messages);

// Test seam: how the filter function is found (by default, user32's ChangeWindowMessageFilter, looked up
// at run time). A lookup that gives null stands for XP. Null restores the default; returns the lookup
// it replaces.
typedef BOOL(WINAPI* ChangeWindowMessageFilterFn)(UINT message, DWORD flag);
typedef ChangeWindowMessageFilterFn (*MessageFilterLookup)();
MessageFilterLookup SetMessageFilterLookupForTesting(MessageFilterLookup lookup);

}  // namespace pl
