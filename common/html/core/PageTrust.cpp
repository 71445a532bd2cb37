#include "common/html/core/PageTrust.h"

#include "common/html/core/HtmlFolderPath.h"

namespace pl {

void PageTrust::NoteTopLevelNavigation(const std::u16string& url) {
    topIsBlank_ = IsAboutBlank(url);
    topIsOwn_ = IsFolderFileOrPath(url) || (topIsBlank_ && IsAboutBlank(expectedUrl_));
    expectedUrl_.clear();
}

void PageTrust::NoteOwnHtmlWritten() {
    // Html loaded into the document from memory has no address of its own: it is a blank document.
    topIsOwn_ = true;
    topIsBlank_ = true;
    expectedUrl_.clear();
}

bool PageTrust::IsOwnPage(const std::u16string& url) const {
    if (IsAboutBlank(url)) return topIsOwn_ && topIsBlank_;
    return IsFolderFile(url);
}

bool PageTrust::IsFolderFile(const std::u16string& url) const { return IsFileUrlInsideFolder(url, htmlFolder_); }

bool PageTrust::IsFolderFileOrPath(const std::u16string& url) const {
    return IsFolderFile(url) || IsWindowsPathInsideFolder(url, htmlFolder_);
}

}  // namespace pl
