// The shipped program's browser: the engine and its WebBrowser control come from PLEngine.dll.
#include "tray/EditorBrowser.h"

namespace pl {

void PrepareEditorBrowser() {}
void EndEditorBrowser() {}

}  // namespace pl
