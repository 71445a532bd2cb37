// Received packets and the bytes of a statistics file are outside input: the record extraction, the
// buffer and the upload cut must stay inside their bounds for any bytes.
#include "common/statistics/core/StatFileRules.h"
#include "common/statistics/core/StatisticRecord.h"
#include "common/statistics/core/StatisticsBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string record;
    const pl::StatisticPacketStatus status = pl::ExtractStatisticRecord(data, size, record);
    if (record.size() > size || record.size() > pl::kMaxStatisticRecordBytes) abort();
    if (status == pl::StatisticPacketStatus::TooLong && !record.empty()) abort();
    if (record.find('\0') != std::string::npos) abort();

    pl::StatisticsBuffer buffer;
    for (size_t i = 0; i < 60; ++i) buffer.Add(record);
    if (buffer.Size() != pl::StatisticsBuffer::kCapacity) abort();

    const char* bytes = reinterpret_cast<const char*>(data);
    for (bool more : {false, true}) {
        const size_t length = pl::StatUploadLength(bytes, size, more);
        if (length > size) abort();
        if (more && length < size && (length == 0 || bytes[length - 1] != '\n')) abort();
    }

    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const std::u16string encoded = pl::FormUrlEncode(text);
    for (char16_t c : encoded) {
        if (c >= 0x80 || c == u'&' || c == u'=' || c == u' ') abort();
    }
    return 0;
}
