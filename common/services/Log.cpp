#include "common/services/Log.h"

#include "common/core/LogRecord.h"
#include "common/services/Clock.h"
#include "common/services/Format.h"
#include "common/win/WideText.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

// A viewer that does not take the record within this time loses it: a hung viewer must never freeze
// the sender, which may be another user's application hosting our hook.
const UINT kSendTimeoutMs = 500;

}  // namespace

bool LogMessageV(int severity, int category, const wchar_t* format, va_list args) {
    // Looked up at every call: a viewer started or closed while the program runs is picked up or
    // dropped from the next record on. No viewer: nothing is formatted.
    HWND viewer = FindWindowW(wire::peer::kLoggerClass, nullptr);
    if (viewer == nullptr) return false;

    wchar_t message[kLogMessageBufferUnits];
    const size_t length = FormatWideV(message, kLogMessageBufferUnits, format, args);

    const std::u16string record = BuildLogRecord(severity, category, GetCurrentProcessId(), GetCurrentThreadId(),
                                                 CurrentUtcTime(), ToU16(message, length));
    SendCopyData(viewer, nullptr, wire::logger::PLCD_LOG_RECORD, record.c_str(), LogRecordByteCount(record),
                 kSendTimeoutMs);
    return true;
}

bool LogMessage(int severity, int category, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const bool sent = LogMessageV(severity, category, format, args);
    va_end(args);
    return sent;
}

}  // namespace pl
