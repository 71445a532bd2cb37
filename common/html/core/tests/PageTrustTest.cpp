#include "common/html/core/PageTrust.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

const char16_t kFolder[] = u"C:\\Penlark\\html\\english\\";
const char16_t kOwnPage[] = u"file:///C:/Penlark/html/english/gui/index.html";
const char16_t kWebPage[] = u"http://www.example.com/promo.html";

TEST(PageTrust, FilesOfTheFolderAreOwnWhateverTheTopDocument) {
    PageTrust trust(kFolder);
    EXPECT_TRUE(trust.IsOwnPage(kOwnPage));
    trust.NoteTopLevelNavigation(kWebPage);
    EXPECT_TRUE(trust.IsOwnPage(kOwnPage));
    EXPECT_FALSE(trust.IsOwnPage(kWebPage));
    EXPECT_FALSE(trust.IsOwnPage(u"file:///C:/Penlark/secret.txt"));
}

TEST(PageTrust, BlankDocumentIsOwnOnlyWhileTheTopDocumentIsOurs) {
    PageTrust trust(kFolder);
    EXPECT_FALSE(trust.IsOwnPage(u"about:blank"));  // nothing shown yet

    trust.NoteOwnNavigation(kOwnPage);
    trust.NoteTopLevelNavigation(kOwnPage);
    EXPECT_TRUE(trust.TopDocumentIsOwn());
    EXPECT_FALSE(trust.IsOwnPage(u"about:blank"));  // under a page of the folder, a frame's blank document

    trust.NoteTopLevelNavigation(kWebPage);  // a link leaves for the web
    EXPECT_FALSE(trust.IsOwnPage(u"about:blank"));

    trust.NoteTopLevelNavigation(u"about:blank");  // the web page sends the window to a blank page
    EXPECT_FALSE(trust.IsOwnPage(u"about:blank"));

    trust.NoteOwnNavigation(u"about:blank");  // the window writes html of its own
    trust.NoteTopLevelNavigation(u"about:blank");
    EXPECT_TRUE(trust.IsOwnPage(u"about:blank"));
    EXPECT_TRUE(trust.TopDocumentIsOwn());
}

TEST(PageTrust, TopLevelPageReportedByItsPathCountsAsOwnButOnlyUrlsAreTrusted) {
    PageTrust trust(kFolder);
    trust.NoteTopLevelNavigation(u"C:\\Penlark\\html\\english\\gui\\index.html");
    EXPECT_TRUE(trust.TopDocumentIsOwn());
    EXPECT_FALSE(trust.IsOwnPage(u"C:\\Penlark\\html\\english\\gui\\index.html"));
    trust.NoteTopLevelNavigation(u"C:\\Penlark\\html\\english\\..\\x.html");
    EXPECT_FALSE(trust.TopDocumentIsOwn());
}

TEST(PageTrust, AnOwnNavigationCountsForTheNextTopLevelNavigationOnly) {
    PageTrust trust(kFolder);
    trust.NoteOwnNavigation(u"about:blank");
    trust.NoteTopLevelNavigation(kWebPage);  // something else went first
    EXPECT_FALSE(trust.IsOwnPage(u"about:blank"));
    trust.NoteTopLevelNavigation(u"about:blank");
    EXPECT_FALSE(trust.IsOwnPage(u"about:blank"));
}

TEST(PageTrust, HtmlWrittenByTheWindowMakesTheTopDocumentOwn) {
    PageTrust trust(kFolder);
    trust.NoteTopLevelNavigation(kWebPage);
    trust.NoteOwnHtmlWritten();  // the web page is replaced by the window's own html
    EXPECT_TRUE(trust.IsOwnPage(u"about:blank"));
    trust.NoteTopLevelNavigation(kWebPage);
    EXPECT_FALSE(trust.IsOwnPage(u"about:blank"));
}

}  // namespace
}  // namespace pl
