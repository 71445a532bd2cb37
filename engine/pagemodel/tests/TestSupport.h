#pragma once
// Shared pieces of the page model tests: a reporter that records, and a document whose body holds the
// text area with the given content.

#include <memory>
#include <string>
#include <vector>

#include "engine/pagemodel/PageModelReport.h"
#include "engine/pagemodel/testdom/MemoryDom.h"
#include "testing/support/Narrow.h"

namespace pl {

struct RecordedReport {
    bool box;          // shown in the script error box (else logged)
    int severity;      // logged reports only
    std::u16string text;
    std::u16string caption;
};

class RecordingReporter : public PageModelReporter {
public:
    void Log(int severity, const std::u16string& text) override { reports.push_back({false, severity, text, {}}); }
    void ShowScriptError(const std::u16string& text, const std::u16string& caption) override {
        reports.push_back({true, -1, text, caption});
    }
    std::vector<RecordedReport> reports;
};

struct TextAreaPage {
    explicit TextAreaPage(const std::u16string& content)
        : document(u"<div id=\"plArea\">" + content + u"</div>"), area(document.FindById(u"plArea")) {}
    MemoryDocument document;
    std::shared_ptr<MemoryNode> area;
};

using pltest::Narrow;

}  // namespace pl
