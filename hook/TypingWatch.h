#pragma once
// The typing watch inside the application: the keys that end a sentence for the auto-check notifier
// (Word's sentence at the caret sent to the manager, or the caret's position for the manager to read
// the sentence itself), the typing keys that show the floating button, and the application lists that
// limit both features per program. The hook procedure's entry points are in HookFeatures.h
// (HandleNotifierKey, HandleFloatButtonKey, FloatingButtonAllowedForTrigger).
//
// The lists are read once per process and feature, at the first key that needs them, and kept until the
// process ends; the features' switches are read at every key, so switching a feature off works at once.

#include <windows.h>

#include <string>

namespace pl {

// "PLAutoCheck" is "Yes", and the notifier's lists admit this program.
bool IsNotifierAppAllowed();
// "ShowFloatingButton" is on, and the floating button's lists admit this program.
bool IsFloatButtonAppAllowed();

// Word's sentence at the caret (in outlook.exe through the compose window's editor), joined to the
// previous sentence when it continues it; empty when Word cannot be reached.
std::wstring GetWordSentenceText();

// Posts the caret's position in the client coordinates of its window (1125) to the manager.
void PostCaretPosition(HWND manager);

// The per-user data folder (with its backslash) as the hook library finds it: the folder the resident
// program's GetUserDataFolder gives, without loading the shell's library into the application (whose
// start-up work would then run in every program the hook is mapped into). Not created when missing;
// empty when it cannot be found.
std::wstring HookUserDataFolder();

// The floating button for the focus window, as the typing test shows it: the real button, or in a test
// of the key order a recorder of the calls (null puts the real one back).
using FloatButtonShower = void (*)();
void SetFloatButtonShower(FloatButtonShower shower);

}  // namespace pl
