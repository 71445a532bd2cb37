#pragma once
// The statistics client every process of the system carries: an event text becomes a record
// "event<dd/mm/yyyy hh:mm:ss>" (UTC, ANSI code page, with its 0 byte) sent as PLCD_STATISTIC to the
// resident program's window of class "PLStatisticsManager". Without that window the record is dropped;
// the caller never sees an error.
// Safe to call from code hosted in other applications: it never throws and never waits more than
// kStatisticSendTimeoutMs for the resident program.

#include <windows.h>

namespace pl {

// How long a sender waits for the manager to take one record.
constexpr UINT kStatisticSendTimeoutMs = 1000;

void AddStatistic(const wchar_t* eventText);
// The event text formatted printf-style (Microsoft wide conventions) and cut to 511 characters.
void AddStatisticF(const wchar_t* format, ...);

}  // namespace pl
