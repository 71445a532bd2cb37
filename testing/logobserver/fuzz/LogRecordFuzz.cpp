#include "common/core/LogRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pl::LogRecordFields fields;
    if (pl::ParseLogRecord(data, size, fields)) {
        // A record that parses is written back the same way by the sender's builder.
        const std::u16string again = pl::BuildLogRecord(fields.severity, fields.category, fields.processId,
                                                        fields.threadId, fields.time, fields.message);
        pl::LogRecordFields reread;
        const std::u16string copy = again + u'\0';
        if (!pl::ParseLogRecord(copy.data(), copy.size() * 2, reread) || reread.message != fields.message) {
            __builtin_trap();
        }
    }
    return 0;
}
