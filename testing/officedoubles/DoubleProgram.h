#pragma once
// What the two double programs share around their object models: their command line, the control
// requests on a Word document (in winword.exe the active document, in outlook.exe the active compose
// window's editor), the message loop and the program's run between OLE's start and end.
//
// Document requests (fields after the verb; positions are the document's character positions):
//   text                         -> ok, the document's text (its paragraph marks as "\r")
//   settext, text                -> ok; every attribute 0, the selection at the start
//   format                       -> ok, the attribute of every character, comma-separated
//   setformat, start, end, attr  -> ok
//   selection                    -> ok, start, end
//   select, start, end           -> ok
//   fail, member                 -> ok; that member ("Range.Text", "Range.SetRange", "Range.Select",
//                                   "Application.ActiveDocument", "Application.Selection",
//                                   "Inspector.WordEditor") answers Word's "command failed" from now on;
//                                   an empty member ends that

#include <windows.h>

#include <string>
#include <vector>

#include "testing/officedoubles/WordObjects.h"

namespace pl::officedouble {

// The value after "--name" on the command line, or fallback.
std::wstring CommandLineValue(const wchar_t* name, const std::wstring& fallback);
bool CommandLineHas(const wchar_t* name);

// Answers a document request; false when the verb is not one of them.
bool HandleDocumentRequest(WordDocumentObject* document, const std::vector<std::wstring>& request,
                           std::vector<std::wstring>& reply);

std::vector<std::wstring> ErrorReply(const std::wstring& why);

int RunMessageLoop();

// Runs the program with OLE started on its thread (1 when OLE does not start), and ends OLE after it.
int RunWithOle(int (*run)());

}  // namespace pl::officedouble
