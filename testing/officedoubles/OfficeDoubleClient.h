#pragma once
// A test's side of an Office double: starts "winword.exe" or "outlook.exe" from the test program's
// folder with a control pipe of its own, waits until the double serves it (by then its application
// object is in the running object table), sends control requests, and ends the double at the end.
// Also the test's side of the event sinks: a thread's message pump with a deadline, which incoming
// calls from the double need.

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/services/tests/TestSupport.h"
#include "testing/support/Peer.h"
#include "testing/support/Pump.h"

namespace pl::officedouble {

class OfficeDoubleProcess {
public:
    OfficeDoubleProcess() = default;
    ~OfficeDoubleProcess();
    OfficeDoubleProcess(const OfficeDoubleProcess&) = delete;
    OfficeDoubleProcess& operator=(const OfficeDoubleProcess&) = delete;

    // program: "winword.exe" or "outlook.exe" (beside the test program) or a full path; arguments
    // after the pipe's. False when it did not start or did not open its pipe within timeoutMs.
    bool Start(const std::wstring& program, const std::wstring& arguments = L"", DWORD timeoutMs = 30000);
    // One request and its answer (fields, "ok" or "error" first); empty when the pipe failed.
    std::vector<std::wstring> Request(const std::vector<std::wstring>& request);
    // True when the answer is "ok"; values (when given) receive the fields after it, or on failure the
    // one field "error: " and the double's reason.
    bool Ok(const std::vector<std::wstring>& request, std::vector<std::wstring>* values = nullptr);
    // Outlook: opens a compose window and waits (pumping this thread's messages, for the sinks of
    // NewInspector) until it is open.
    bool Compose(const std::wstring& subject, const std::wstring& body, bool meeting = false);
    // Outlook: sends the open mail; the last send's end as the double saw it ("sent", "cancelled", or
    // "no answer"), waited for until it is no longer pending; the number of open inspectors (-1).
    bool SendMail();
    std::wstring LastSendState(DWORD timeoutMs);
    int OpenInspectorCount();
    // Word: the document's text with each word (a run up to a blank or a paragraph mark) in a formatting
    // attribute of its own, 1, 2, ...; false when the double refused a step.
    bool SetDocumentWithWordFormats(const std::wstring& text);
    // Word: what the document holds now. The text ("<no answer>" when the pipe failed), the selection
    // ({-1, -1}), one attribute digit per character ("0" where no word's attribute is).
    std::wstring DocumentText();
    std::pair<long, long> DocumentSelection();
    std::wstring DocumentFormats();
    bool SelectInDocument(long start, long end);
    // Asks the double to quit and waits for its end; the exit code, or -1.
    int Quit(DWORD timeoutMs = 10000);

    DWORD ProcessId() const { return process_.ProcessId(); }
    HANDLE Handle() const { return process_.Handle(); }

private:
    pltest::PeerProcess process_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
};

// A top-level window of process with the class (and, when given, exactly the title); null when none.
HWND TopLevelWindowOf(DWORD process, const wchar_t* className, const std::wstring& title = std::wstring());
// The first "_WwG" (Word's editing window) below window; null when none.
HWND WordEditorWindowIn(HWND window);

// Dispatches the thread's messages (incoming COM calls among them) until condition holds or the
// deadline passes: the toolkit's pump.
using pltest::PumpUntil;

}  // namespace pl::officedouble
