#pragma once
// The application list files on disk: read for a decision (common/core/AppLists.h) in reads of a few
// kilobytes, so a file of any size costs one small buffer and stops at the first match, and appended to
// by the resident program when the user switches the floating button off for a program.

#include <windows.h>

#include <string>

#include "common/core/AppLists.h"

namespace pl {

// The files of the system. A file that cannot be opened (missing, a folder, locked) is absent; a read
// error part way ends that file there.
class AppListFileSource : public AppListSource {
public:
    bool Scan(const std::u16string& path, AppListScanner& scanner) override;
};

// Appends the line for exeName to the list at path, creating the file when it is missing. False when
// the path is empty, the name cannot be written as a line (AppListLineFor), or the file cannot be
// written.
bool AppendAppListName(const std::wstring& path, const std::wstring& exeName);

}  // namespace pl
