#include "common/resident/ResidentFiles.h"

#include "common/services/Paths.h"

namespace pl {

std::wstring GetFloatButtonBlackAppsPath() {
    const std::wstring folder = GetUserDataFolder();
    return folder.empty() ? std::wstring() : folder + L"FloatButtonBlackApps.txt";
}

std::wstring GetModuleFileNameOnly() {
    const std::wstring path = GetModuleFilePath(nullptr);
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace pl
