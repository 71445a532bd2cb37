#include "common/services/Log.h"

#include "common/core/LogRecord.h"
#include "common/services/Format.h"

namespace {

const ULONG_PTR kLogRecordKind = 0x1234;  // PLCD_LOG_RECORD
const size_t kMessageBufferUnits = 512;   // at most 511 characters of message are kept
// A viewer that does not take the record within this time loses it: a hung viewer must never freeze
// the sender, which may be another user's application hosting our hook.
const UINT kSendTimeoutMs = 500;

std::u16string ToU16(const wchar_t* text, size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace

bool LogMessageV(int severity, int category, const wchar_t* format, va_list args) {
    HWND viewer = FindWindowW(L"PLLOGGER", nullptr);
    if (viewer == nullptr) return false;

    wchar_t message[kMessageBufferUnits];
    const size_t length = FormatWideV(message, kMessageBufferUnits, format, args);

    SYSTEMTIME now;
    GetSystemTime(&now);
    pl::CivilTime utc;
    utc.year = now.wYear;
    utc.month = now.wMonth;
    utc.day = now.wDay;
    utc.hour = now.wHour;
    utc.minute = now.wMinute;
    utc.second = now.wSecond;

    const std::u16string record = pl::BuildLogRecord(severity, category, GetCurrentProcessId(),
                                                     GetCurrentThreadId(), utc, ToU16(message, length));
    COPYDATASTRUCT packet;
    packet.dwData = kLogRecordKind;
    packet.cbData = static_cast<DWORD>((record.size() + 1) * sizeof(char16_t));
    packet.lpData = const_cast<char16_t*>(record.c_str());
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(viewer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&packet), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &answer);
    return true;
}

bool LogMessage(int severity, int category, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const bool sent = LogMessageV(severity, category, format, args);
    va_end(args);
    return sent;
}
