#include "logger/ProcessNames.h"

#include <tlhelp32.h>

#include "common/win/ScopedHandles.h"
#include "common/win/WideText.h"
#include "logger/LogFiles.h"

namespace pl {

std::u16string GetProcessNameById(DWORD processId) {
    const ScopedFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return std::u16string();
    std::u16string name;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ProcessID == processId) {
            entry.szExeFile[MAX_PATH - 1] = L'\0';
            name = ToU16(entry.szExeFile);
            break;
        }
    }
    return name;
}

}  // namespace pl
