#include "common/statistics/StatisticsClient.h"

#include <cstdarg>
#include <cwchar>

#include "common/core/BoundaryGuard.h"
#include "common/services/Clock.h"
#include "common/services/Format.h"
#include "common/statistics/core/StatisticRecord.h"
#include "common/win/WideText.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireProtocol.h"

namespace pl {

void AddStatistic(const wchar_t* eventText) {
    // A statistic is never worth disturbing the caller.
    GuardBoundary(false, [&] {
        HWND manager = FindWindowW(wire::peer::kStatisticsManagerClass, nullptr);
        if (manager == nullptr) return false;
        const std::string record = U16ToNarrow(BuildStatisticRecordText(ToU16(eventText), CurrentUtcTime()));
        // A manager that is busy or hung must not freeze the sender, which may be someone else's
        // application hosting the hook library: the record is given up after the timeout.
        return SendCopyData(manager, nullptr, wire::statistics::PLCD_STATISTIC, record.c_str(), record.size() + 1,
                            kStatisticSendTimeoutMs)
            .delivered;
    });
}

void AddStatisticF(const wchar_t* format, ...) {
    wchar_t eventText[kMaxStatisticEventUnits + 1];
    va_list args;
    va_start(args, format);
    FormatWideV(eventText, kMaxStatisticEventUnits + 1, format, args);
    va_end(args);
    AddStatistic(eventText);
}

}  // namespace pl
