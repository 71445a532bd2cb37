// The features that are not part of this build yet (see HookFeatures.h): each does nothing.
#include "hook/HookFeatures.h"

namespace pl {

bool IsOutlookComposeWindow() { return false; }
void StartOutlookCheckOnSend(bool) {}

}  // namespace pl
