#pragma once
// Which pages an HTML window treats as its own, and so lets run as trusted content: the files of its
// html folder, and the blank document into which the window writes its in-memory html, but only while
// that blank document is itself the top-level document. A blank document is asked about by its URL
// alone, so a frame's "about:blank" cannot be told from the top-level one: under a page of the folder
// every blank document is a frame's and is not trusted; under the window's own blank document the
// frames that show foreign html are restricted frames, which the security manager answers apart. A
// page from the web that opens "about:blank" in a frame, or sends the whole window there, gets the
// browser's usual zone and policies.

#include <string>

namespace pl {

class PageTrust {
public:
    PageTrust() = default;
    explicit PageTrust(std::u16string htmlFolder) : htmlFolder_(std::move(htmlFolder)) {}

    void SetHtmlFolder(const std::u16string& folder) { htmlFolder_ = folder; }
    const std::u16string& HtmlFolder() const { return htmlFolder_; }

    // The window itself is about to send its top-level browser to url (its own page, or the blank
    // document for its in-memory html). Tell this before the navigation starts.
    void NoteOwnNavigation(const std::u16string& url) { expectedUrl_ = url; }

    // The top-level browser begins a navigation to url (the BeforeNavigate2 of the top browser; a
    // local page may come as its Windows path there).
    void NoteTopLevelNavigation(const std::u16string& url);

    // The window wrote html of its own over the whole top-level document (which replaces whatever
    // that document showed).
    void NoteOwnHtmlWritten();

    bool TopDocumentIsOwn() const { return topIsOwn_; }

    // A file of the html folder always; "about:blank" while the top-level document is the window's own
    // blank document.
    bool IsOwnPage(const std::u16string& url) const;

private:
    bool IsFolderFile(const std::u16string& url) const;
    bool IsFolderFileOrPath(const std::u16string& url) const;

    std::u16string htmlFolder_;
    std::u16string expectedUrl_;
    bool topIsOwn_ = false;
    bool topIsBlank_ = false;  // the top-level document is a blank document (or html the window wrote)
};

}  // namespace pl
