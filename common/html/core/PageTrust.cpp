#include "common/html/core/PageTrust.h"

#include "common/html/core/HtmlFolderPath.h"

namespace pl {

void PageTrust::NoteTopLevelNavigation(const std::u16string& url) {
    topIsOwn_ = IsFolderFileOrPath(url) || (IsAboutBlank(url) && IsAboutBlank(expectedUrl_));
    expectedUrl_.clear();
}

void PageTrust::NoteOwnHtmlWritten() {
    topIsOwn_ = true;
    expectedUrl_.clear();
}

bool PageTrust::IsOwnPage(const std::u16string& url) const {
    if (IsAboutBlank(url)) return topIsOwn_;
    return IsFolderFile(url);
}

bool PageTrust::IsFolderFile(const std::u16string& url) const { return IsFileUrlInsideFolder(url, htmlFolder_); }

bool PageTrust::IsFolderFileOrPath(const std::u16string& url) const {
    return IsFolderFile(url) || IsWindowsPathInsideFolder(url, htmlFolder_);
}

}  // namespace pl
