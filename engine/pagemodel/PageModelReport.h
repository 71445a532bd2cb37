#pragma once
// Where the page model reports what went wrong. The editor logs each report in the script category and,
// when asked, shows it in the script error box (which appears only in script debugging mode).

#include <string>

namespace pl {

// The same values as the log severities.
enum PageReportSeverity : int {
    kPageReportDebug = 0,
    kPageReportInfo = 1,
    kPageReportWarning = 2,
    kPageReportError = 3,
};

class PageModelReporter {
public:
    virtual ~PageModelReporter() = default;
    virtual void Log(int severity, const std::u16string& text) = 0;
    virtual void ShowScriptError(const std::u16string& text, const std::u16string& caption) = 0;
};

// Reports nowhere; for callers that do not care.
class SilentPageModelReporter : public PageModelReporter {
public:
    void Log(int, const std::u16string&) override {}
    void ShowScriptError(const std::u16string&, const std::u16string&) override {}
};

}  // namespace pl
