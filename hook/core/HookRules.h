#pragma once
// The hook library's rules that need no Win32 call: which processes it never serves, how many copies
// the clipboard capture sends in which program and when it gives up, and the size limit of a captured
// text. Executable names are lower-cased file names ("notepad.exe").

#include <cstdint>
#include <string>

namespace pl {
namespace hookrules {

// The largest text (UTF-16 units) that a copy may bring to the editor; an Internet Explorer selection
// above it is cut to its first paragraph instead.
constexpr size_t kMaxCapturedTextUnits = 3000;

// The system's own programs: the hook serves none of them.
bool IsSystemProgram(const std::u16string& exe);

// A lower-cased executable path of the Windows shell: the library refuses to load there.
bool IsExplorerPath(const std::u16string& lowerPath);

// What the name alone says about serving a process.
enum class NameVerdict {
    Never,              // the shell or one of the system's own programs
    AskMessengerMutex,  // the messenger: served only while its plug-in's mutex is absent
    AskForegroundClass, // any other program: served unless the desktop or the taskbar is in front
};
NameVerdict JudgeExecutable(const std::u16string& exe);

// The classes of the desktop, its icon view and the taskbar: nothing there is captured.
bool IsShellForegroundClass(const std::u16string& className);

// The copy path's tries in one program: how many Ctrl+C go out at the start, and the iteration (the
// count of 'C' key-ups before the current one) at which an empty clipboard is given up.
struct CopyPlan {
    int copiesAtStart = 1;
    int giveUpIteration = 1;
    bool giveUpWhateverText = false;  // the give-up iteration ends the capture even with a text
};
CopyPlan PlanCopy(const std::u16string& exe);

// One 'C' key-up of a clipboard capture (iteration 0 to 3), judged from the clipboard's text.
struct CopyStep {
    bool selectAllAndCopy = false;  // the first copy brought nothing: select everything and copy again
    bool reportSelection = false;   // the first key-up reports whether the user had a selection
    bool hadSelection = false;
    bool triesExceeded = false;
    bool finish = false;            // the capture ends here (with the text, or given up)
};
CopyStep JudgeCopyKeyUp(const CopyPlan& plan, int iteration, bool textEmpty);

// The Word path goes first for a check (not for the dictionary) in Word's editing window, in Word itself,
// or in Outlook when its object model may be used ("UseOutlookAPIs").
bool TakesWordPath(uint32_t mode, bool focusIsWordEditor, bool isWinword, bool isOutlook, bool useOutlookApis);

// The focus window's classes that choose a capture path.
bool IsWordEditorClass(const std::u16string& className);           // "_WwG"
bool IsInternetExplorerServerClass(const std::u16string& className);  // "Internet Explorer_Server"

// A copied text that is refused (too long for the editor).
inline bool IsTooLongForCapture(size_t units) { return units > kMaxCapturedTextUnits; }

}  // namespace hookrules
}  // namespace pl
