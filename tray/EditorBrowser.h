#pragma once
// Where the editor's browser comes from. The shipped program creates the engine from PLEngine.dll
// through COM, and its editor hosts the WebBrowser control (EditorBrowserShipped.cpp does nothing). The
// road test's build of this program links testing/road's variant instead, which serves the engine in
// this process on a fake browser whose page is a scripted writer: Wine has no HTML engine to show the
// real page. Nothing else of the program differs between the two builds.

namespace pl {

// Before the tray window (and with it the engine) is made.
void PrepareEditorBrowser();
// After the tray window and the engine are gone.
void EndEditorBrowser();

}  // namespace pl
