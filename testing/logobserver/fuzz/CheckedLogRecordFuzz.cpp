#include "testing/logobserver/CheckedLogRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pl::CheckedLogRecord record;
    if (pl::ReadCheckedLogRecord(data, size, record)) {
        // A record that passes is exactly what the sender's builder writes for its fields.
        const std::u16string again = pl::BuildLogRecord(record.severity, record.category, record.processId,
                                                        record.threadId, record.time, record.message);
        pl::CheckedLogRecord reread;
        const std::u16string copy = again + u'\0';
        if (!pl::ReadCheckedLogRecord(copy.data(), copy.size() * 2, reread) || reread.message != record.message ||
            reread.timeText != record.timeText) {
            __builtin_trap();
        }
    }
    return 0;
}
