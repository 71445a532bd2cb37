#include "common/html/core/HtmlWindowRules.h"

namespace pl {
namespace {

const uint32_t kKeyDelete = 0x2E;  // VK_DELETE

}  // namespace

DocumentCompleteStep DecideDocumentComplete(bool urlIsText, const std::u16string& url, bool htmlPending) {
    if (urlIsText && url.empty()) return DocumentCompleteStep::RejectEmptyUrl;
    if (urlIsText && url == u"about:blank" && htmlPending) return DocumentCompleteStep::WritePendingHtml;
    return DocumentCompleteStep::PageLoaded;
}

EditKeyDecision DecideEditKey(uint32_t virtualKey, bool keyUp, bool ctrlDown, bool documentHasFocus) {
    if (keyUp || !documentHasFocus) return {EditKeyAction::None, false};
    if (ctrlDown) {
        switch (virtualKey) {
        case 'A': return {EditKeyAction::SelectAll, true};
        case 'C': return {EditKeyAction::Copy, true};
        case 'V': return {EditKeyAction::Paste, true};
        case 'X': return {EditKeyAction::Cut, true};
        default: return {EditKeyAction::None, false};
        }
    }
    if (virtualKey == kKeyDelete) return {EditKeyAction::Delete, false};
    return {EditKeyAction::None, false};
}

uint8_t AlphaFromOpacityPercent(uint32_t percent) {
    if (percent > 100) percent = 100;
    return static_cast<uint8_t>(percent * 255 / 100);
}

}  // namespace pl
