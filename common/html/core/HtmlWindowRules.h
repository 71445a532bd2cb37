#pragma once
// The decisions of an HTML window that need no window: what a completed document leads to, which edit
// keys go through the page, and how an opacity percentage becomes a layered window's alpha.

#include <cstdint>
#include <string>

namespace pl {

enum class DocumentCompleteStep {
    RejectEmptyUrl,    // the URL is an empty text: nothing was loaded
    WritePendingHtml,  // the blank document is ready for the html that waits for it
    PageLoaded,        // a page of the window has loaded
};

// urlIsText: the event's URL is a text at all (an event without one goes on as a loaded page).
DocumentCompleteStep DecideDocumentComplete(bool urlIsText, const std::u16string& url, bool htmlPending);

enum class EditKeyAction { None, SelectAll, Copy, Paste, Cut, Delete };

struct EditKeyDecision {
    EditKeyAction action;
    bool consumed;  // the key goes no further (the browser does not see it)
};

// Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X are the page's edit commands and are consumed; Delete runs the
// page's "Delete" command and still reaches the browser. Key-ups and keys while the document does not
// have the focus are left alone.
EditKeyDecision DecideEditKey(uint32_t virtualKey, bool keyUp, bool ctrlDown, bool documentHasFocus);

// The alpha (0 to 255) of an opacity percentage; a percentage above 100 is fully opaque.
uint8_t AlphaFromOpacityPercent(uint32_t percent);

}  // namespace pl
