#include "common/html/core/HtmlText.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(HtmlText, BaseElementFollowsTheFirstExactHeadTag) {
    EXPECT_EQ(u"<html><head><base href=\"file://C:\\p\\html\\english\\gui\\\" /><title>t</title></head><head></head>",
              InsertBaseHref(u"<html><head><title>t</title></head><head></head>", u"C:\\p\\html\\english\\gui\\"));
    // "<HEAD>" is not the tag the pages use; without "<head>" the base goes first.
    EXPECT_EQ(u"<base href=\"file://D:\\x\\\" /><HEAD></HEAD>", InsertBaseHref(u"<HEAD></HEAD>", u"D:\\x\\"));
    EXPECT_EQ(u"<base href=\"file://D:\\x\\\" />", InsertBaseHref(u"", u"D:\\x\\"));
}

TEST(HtmlText, EncodingEscapesAmpersandsFirstSoEncodedTextIsEncodedAgain) {
    EXPECT_EQ(u"a &amp;lt; b &lt;i&gt; &amp;&amp;", HtmlEncode(u"a &lt; b <i> &&"));
    EXPECT_EQ(u"plain \u00e9", HtmlEncode(u"plain \u00e9"));
}

}  // namespace
}  // namespace pl
