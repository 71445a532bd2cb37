#include "tray/FloatButtonBlackList.h"

#include <windows.h>

#include "common/resident/ResidentFiles.h"
#include "common/services/Log.h"
#include "common/win/ScopedHandles.h"
#include "tray/core/MailboxRules.h"

namespace pl {

bool AppendFloatButtonBlackApp(const std::u16string& executable) {
    const std::wstring path = GetFloatButtonBlackAppsPath();
    if (path.empty()) return false;
    ScopedFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        LogMessage(LogError, LogTray, L"Failed to open '%s' with last error %d", path.c_str(),
                   static_cast<int>(GetLastError()));
        return false;
    }
    const std::string line = FloatButtonBlackListLine(executable);
    DWORD written = 0;
    return WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
           written == line.size();
}

}  // namespace pl
