#include "tray/FloatButtonBlackList.h"

#include <windows.h>

#include "common/resident/ResidentFiles.h"
#include "common/services/AppListFiles.h"
#include "common/services/Log.h"
#include "common/win/WideText.h"

namespace pl {

bool AppendFloatButtonBlackApp(const std::u16string& executable) {
    const std::wstring path = GetFloatButtonBlackAppsPath();
    if (path.empty()) return false;
    // The line is written as the list's readers read it; a name they could never match (a control
    // character, a character outside the 8-bit range, only blanks, too long) is not written at all.
    if (AppendAppListName(path, ToWide(executable))) return true;
    // The name itself may hold anything: only its length is logged.
    LogMessage(LogWarning, LogTray, L"A name of %d characters was not added to '%s' (last error %d)",
               static_cast<int>(executable.size()), path.c_str(), static_cast<int>(GetLastError()));
    return false;
}

}  // namespace pl
