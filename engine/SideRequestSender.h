#pragma once
// The two requests the engine sends beside the check, each on the HTTP client it must use: the add-word
// request on the session's client of its own, so that it never disturbs a QuerySentence transfer in
// flight, and the accepted-corrections report on one client of the process kept for the report alone.
// Both are GETs whose answers are read and dropped; nobody hears of their failures.

#include <windows.h>

#include <string>

#include "engine/ServerHttpClient.h"

namespace pl {

// Starts the add-word request on the client (a request to the same address still running is kept).
void StartAddWordRequest(ServerHttpClient& client, const std::wstring& url, int timeoutMs);

// Starts the report on the process-wide client; a report still running there is ended. The module
// stays loaded while a report runs: its worker thread runs this library's code.
void StartCorrectionsReport(const std::wstring& url, int timeoutMs);

// Ends a report still running and drops the process-wide client; the next report makes a new one
// (through the HTTP client maker in force then).
void ReleaseCorrectionsReportClient();

}  // namespace pl
