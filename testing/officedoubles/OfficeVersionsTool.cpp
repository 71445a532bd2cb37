// Writes or removes the registry values of an installed Outlook release, for tests driven by a script:
//   pl_office_versions outlook 2003|2007|2010 [x86|x64|missing]
//   pl_office_versions remove
// Exit code 0 on success, 1 when a value could not be written, 2 for a wrong command line.
#include <windows.h>

#include <string>

#include "testing/officedoubles/OfficeVersions.h"

int wmain(int argc, wchar_t** argv) {
    using namespace pl::officedouble;
    if (argc == 2 && std::wstring(argv[1]) == L"remove") {
        RemoveOutlookInstallation();
        return 0;
    }
    OutlookRelease release;
    if ((argc != 3 && argc != 4) || std::wstring(argv[1]) != L"outlook" || !ParseOutlookRelease(argv[2], release)) {
        return 2;
    }
    OfficeBitness bitness = OfficeBitness::X86;
    if (argc == 4) {
        const std::wstring value = argv[3];
        if (value == L"x64") {
            bitness = OfficeBitness::X64;
        } else if (value == L"missing") {
            bitness = OfficeBitness::Missing;
        } else if (value != L"x86") {
            return 2;
        }
    }
    return WriteOutlookInstallation(release, bitness) ? 0 : 1;
}
