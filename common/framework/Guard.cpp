#include "common/framework/Guard.h"

#include "common/services/Log.h"

namespace pl {

void LogEscapedException(const wchar_t* where, const char* what) {
    // Logging itself must not throw out of a boundary handler.
    GuardBoundary(false, [&] {
        LogMessage(LogError, LogLogic, L"Exception in %s: %S", where ? where : L"?", what ? what : "");
        return true;
    });
}

}  // namespace pl
