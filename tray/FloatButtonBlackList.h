#pragma once
// The floating button's black list in the per-user data folder ("FloatButtonBlackApps.txt"): the
// resident program adds the executable that the user asked to keep the button away from (PLCD_DISABLE_
// FB_APP, 0x2222), one line per name in the 8-bit form the hook library reads.

#include <string>

namespace pl {

// Appends the name as a line (AppendAppListName), making the file when it is missing. False when there
// is no data folder, the name is not one the list's readers can match, or the file cannot be written.
bool AppendFloatButtonBlackApp(const std::u16string& executable);

}  // namespace pl
