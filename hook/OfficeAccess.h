#pragma once
// Word and Outlook as the hook library reaches them from inside their own processes: the test for
// Word's editor window, the running Office applications, Word's application object (directly, or
// through the compose window of Outlook), and the three switches that govern the use of Outlook's
// object model. The capture through Word, the typing watch and the check on send share them.
//
// Office is called late-bound (common/framework/Automation.h): the interfaces are queried where the
// object models promise them, and everything is then called by name.

#include <windows.h>

#include <functional>

#include "common/framework/Automation.h"

namespace pl {

extern const IID IID_WordApplication;     // {00020970-0000-0000-C000-000000000046}
extern const IID IID_WordDocument;        // {0002096B-0000-0000-C000-000000000046}
extern const IID IID_OutlookApplication;  // {00063001-0000-0000-C000-000000000046}

// The focus window that the key handler recorded has the class "_WwG" exactly: Word's editing window,
// in Word or in Outlook's compose window.
bool IsWordEditorWindow();
bool IsWordEditorClass(HWND window);

// DWORD switches under the current user's product key, read at each use; non-zero (or missing, or of
// another type) is on.
bool OutlookCheckOnSendEnabled();  // "OutlookCheckOnSend"
bool UseOutlookApis();             // "UseOutlookAPIs"
bool UseOutlookSecurityManager();  // "UseOLSecurityManager"

// The running object of progId ("Outlook.Application", "Word.Application"), or an empty holder. A
// failure is logged (HOOK). starting (when given) tells whether the application runs but has not put
// its object in the running object table yet (MK_E_UNAVAILABLE): Office does so once it loses the
// foreground, and WaitForRunningOfficeApplication then waits for it.
Automation GetRunningOfficeApplication(const wchar_t* progId, bool* starting = nullptr);

// After a starting answer: the resident program's window is brought to the foreground (so that Office
// registers), and up to kOfficeRetries more tries follow, kOfficeRetryMs apart, on a timer of this
// thread (the application's own: nothing here may sleep on it). Then the foreground that the key handler
// recorded comes back and arrived gets the object, or an empty holder after the last failure. False
// (and arrived is never called) when the timer could not be set or another wait is under way.
const int kOfficeRetries = 5;
const UINT kOfficeRetryMs = 500;
using OfficeArrival = std::function<void(const Automation& application)>;
bool WaitForRunningOfficeApplication(const wchar_t* progId, OfficeArrival arrived);

// Word's application object, or an empty holder. outlookMode: through the running Outlook's active
// inspector and its WordEditor; otherwise the running "Word.Application".
Automation GetWordApplication(bool outlookMode);
// The same from an application object that GetRunningOfficeApplication gave for the mode.
Automation WordApplicationFrom(const Automation& running, bool outlookMode);
// Word's application object now (arrived is called before the return), or later when the application
// is starting (WaitForRunningOfficeApplication; arrived is called only when Word was reached). False when
// Word cannot be reached and nothing is pending.
bool RequestWordApplication(bool outlookMode, OfficeArrival arrived);

// The range of a mail's Word document that holds the user's own text: its Content, ended where the
// first paragraph beginning with "From:" starts (the quoted part of a reply or forward). An empty
// holder when the document has no Content.
Automation GetMailTextRange(const Automation& document);

}  // namespace pl
