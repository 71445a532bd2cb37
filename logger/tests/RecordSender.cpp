// logger_record_sender <severity> <category> <event name> <message>
// Sends one record through the logging client, then stays alive until the named event is set (at
// most a minute), so that the viewer can still name its process. Exit code 0 when a viewer took the
// record, 2 when none was found, 3 for a wrong command line.
#include <windows.h>

#include <cwchar>

#include "common/services/Log.h"

using pl::LogMessage;

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) return 3;
    const bool sent = LogMessage(_wtoi(argv[1]), _wtoi(argv[2]), L"%s", argv[4]);
    HANDLE done = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
    if (done) {
        WaitForSingleObject(done, 60000);
        CloseHandle(done);
    }
    return sent ? 0 : 2;
}
