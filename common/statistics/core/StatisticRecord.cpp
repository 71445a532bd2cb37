#include "common/statistics/core/StatisticRecord.h"

#include <cstring>

namespace pl {
namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

}  // namespace

bool IsFormattableTime(const CivilTime& t) {
    if (t.year < 1601 || t.year > 9999) return false;
    if (t.month < 1 || t.month > 12) return false;
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return false;
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59) return false;
    return t.second >= 0 && t.second <= 59;
}

std::u16string BuildStatisticRecordText(const std::u16string& eventText, const std::optional<CivilTime>& utc) {
    std::u16string record = eventText;
    record += u'<';
    if (utc && IsFormattableTime(*utc)) record += FormatRecordTime(*utc);
    record += u'>';
    return record;
}

StatisticPacketStatus ExtractStatisticRecord(const void* data, size_t size, std::string& record) {
    record.clear();
    if (data == nullptr || size == 0) return StatisticPacketStatus::Accepted;
    const char* bytes = static_cast<const char*>(data);
    const void* terminator = std::memchr(bytes, 0, size);
    const size_t length = terminator ? static_cast<size_t>(static_cast<const char*>(terminator) - bytes) : size;
    if (length > kMaxStatisticRecordBytes) return StatisticPacketStatus::TooLong;
    record.assign(bytes, length);
    return StatisticPacketStatus::Accepted;
}

}  // namespace pl
