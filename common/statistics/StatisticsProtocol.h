#pragma once
// The statistic packet: WM_COPYDATA with this dwData to the window of this class; lpData holds the
// ANSI record and its 0 byte, cbData the record's length plus 1.

#include <windows.h>

namespace pl {

constexpr ULONG_PTR kStatisticRecordKind = 0x1234;  // PLCD_STATISTIC
constexpr wchar_t kStatisticsManagerClass[] = L"PLStatisticsManager";

}  // namespace pl
