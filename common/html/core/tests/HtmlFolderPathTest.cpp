#include "common/html/core/HtmlFolderPath.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/support/Narrow.h"

namespace pl {
namespace {

using pltest::Narrow;

// The folder as the program finds it, with the ".\" that the folder search leaves in it.
const char16_t kFolder[] = u"C:\\Program Files\\Penlark\\.\\html\\english\\";

TEST(HtmlFolderPath, FilesOfTheFolderAreInsideWhateverTheSpelling) {
    const char16_t* inside[] = {
        u"file:///C:/Program%20Files/Penlark/html/english/gui/index.html",
        u"file://C:\\Program Files\\Penlark\\html\\english\\gui\\index.html",
        u"FILE:///c:/program files/PENLARK/HTML/English/gui/index.html",
        u"file:///C|/Program Files/Penlark/html/english/a.html",
        u"file:C:/Program Files/Penlark/html/english/a.html",
        u"file://localhost/C:/Program Files/Penlark/html/english/a.html",
        u"file:///C:/Program Files/Penlark/html/english/gui/../img/logo.png",
        u"file:///C:/Program Files/Penlark/html//english/./a.html?x=../../y#..",
        u"file:///C:/Program Files/Penlark/html/english/%61.html",
    };
    for (const char16_t* url : inside) EXPECT_TRUE(IsFileUrlInsideFolder(url, kFolder)) << Narrow(url);
}

TEST(HtmlFolderPath, NoSpellingEscapesTheFolder) {
    const char16_t* outside[] = {
        u"file:///C:/Program Files/Penlark/html/english/../secret.html",
        u"file:///C:/Program Files/Penlark/html/english/gui/../../secret.html",
        u"file:///C:/Program Files/Penlark/html/english/%2e%2e/secret.html",
        u"file:///C:/Program Files/Penlark/html/english/%2E%2E%5Csecret.html",
        u"file:///C:/Program Files/Penlark/html/english/..%2fsecret.html",
        u"file:///C:/Program Files/Penlark/html/english/%252e%252e/secret.html",  // double escape
        u"file:///C:/Program Files/Penlark/html/english/.. /secret.html",         // Windows drops the blank
        u"file:///C:/Program Files/Penlark/html/english/.../secret.html",
        u"file:///C:/Program Files/Penlark/html/english/a.html::$DATA",
        u"file:///C:/Program Files/Penlark/html/english/%c3%a9.html",  // a non-ASCII byte: code page unknown
        u"file:///C:/Program Files/Penlark/html/english/%zz.html",
        u"file:///C:/Program Files/Penlark/html/english/%",
        u"file:///C:/Program Files/Penlark/html/english2/a.html",  // a sibling with the same prefix
        u"file:///C:/Program Files/Penlark/html/english",          // the folder itself
        u"file:///C:/Program Files/Penlark/html/english/",
        u"file:///D:/Program Files/Penlark/html/english/a.html",
        u"file:///../C:/Program Files/Penlark/html/english/a.html",
        u"file://evil/share/Program Files/Penlark/html/english/a.html",
        u"http://C:/Program Files/Penlark/html/english/a.html",
        u"C:/Program Files/Penlark/html/english/a.html",
        u"about:blank",
        u"",
    };
    for (const char16_t* url : outside) EXPECT_FALSE(IsFileUrlInsideFolder(url, kFolder)) << Narrow(url);
}

TEST(HtmlFolderPath, AnEmptyOrRelativeFolderContainsNothing) {
    EXPECT_FALSE(IsFileUrlInsideFolder(u"file:///C:/a.html", u""));
    EXPECT_FALSE(IsFileUrlInsideFolder(u"file:///C:/html/a.html", u"html\\"));
    EXPECT_FALSE(IsFileUrlInsideFolder(u"file:///C:/html/a.html", u"\\\\?\\C:\\html\\"));
}

TEST(HtmlFolderPath, UncFoldersCompareHostAndShare) {
    const char16_t folder[] = u"\\\\Server\\Apps\\Penlark\\html\\english\\";
    EXPECT_TRUE(IsFileUrlInsideFolder(u"file://server/apps/Penlark/html/english/a.html", folder));
    EXPECT_FALSE(IsFileUrlInsideFolder(u"file://server/other/Penlark/html/english/a.html", folder));
    EXPECT_FALSE(IsFileUrlInsideFolder(u"file://server/apps/Penlark/html/english/../../x.html", folder));
}

TEST(HtmlFolderPath, CanonicalFormResolvesDotsAndFoldsCase) {
    const std::optional<CanonicalPath> path = CanonicalPathFromWindowsPath(u"C:\\A\\.\\b\\..\\\u00C9T\u00C9\\\\d/");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(u"c:", path->root);
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"\u00e9t\u00e9", u"d"}), path->segments);
    EXPECT_FALSE(CanonicalPathFromWindowsPath(u"C:\\..\\x").has_value());
}

TEST(HtmlFolderPath, AboutBlankIgnoresCaseButNothingElse) {
    EXPECT_TRUE(IsAboutBlank(u"about:blank"));
    EXPECT_TRUE(IsAboutBlank(u"About:Blank"));
    EXPECT_FALSE(IsAboutBlank(u"about:blank#x"));
    EXPECT_FALSE(IsAboutBlank(u"about:blan"));
}

}  // namespace
}  // namespace pl
