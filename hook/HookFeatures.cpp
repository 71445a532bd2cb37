// The features that are not part of this build yet (see HookFeatures.h): each does nothing.
#include "hook/HookFeatures.h"

namespace pl {

bool CaptureThroughWord(bool) { return false; }
bool CheckWordDocument(HWND, const Automation&, bool) { return false; }

}  // namespace pl
