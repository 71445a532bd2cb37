#include "common/html/core/HtmlWindowRules.h"
#include "common/html/core/ScriptFailureText.h"
#include "common/html/core/WindowRect.h"

#include <gtest/gtest.h>

#include <limits>

namespace pl {
namespace {

TEST(HtmlWindowRules, DocumentCompleteSteps) {
    EXPECT_EQ(DocumentCompleteStep::RejectEmptyUrl, DecideDocumentComplete(true, u"", true));
    EXPECT_EQ(DocumentCompleteStep::WritePendingHtml, DecideDocumentComplete(true, u"about:blank", true));
    // Once written, a later blank document is a loaded page like any other.
    EXPECT_EQ(DocumentCompleteStep::PageLoaded, DecideDocumentComplete(true, u"about:blank", false));
    EXPECT_EQ(DocumentCompleteStep::PageLoaded, DecideDocumentComplete(true, u"file:///C:/a.html", true));
    EXPECT_EQ(DocumentCompleteStep::PageLoaded, DecideDocumentComplete(false, u"", true));
}

TEST(HtmlWindowRules, EditKeys) {
    struct Case {
        uint32_t key;
        bool keyUp, ctrl, focus;
        EditKeyAction action;
        bool consumed;
    };
    const uint32_t kDelete = 0x2E;
    const Case cases[] = {
        {'A', false, true, true, EditKeyAction::SelectAll, true},
        {'C', false, true, true, EditKeyAction::Copy, true},
        {'V', false, true, true, EditKeyAction::Paste, true},
        {'X', false, true, true, EditKeyAction::Cut, true},
        {'Z', false, true, true, EditKeyAction::None, false},
        {kDelete, false, false, true, EditKeyAction::Delete, false},  // the browser still deletes
        {kDelete, false, true, true, EditKeyAction::None, false},
        {'V', false, false, true, EditKeyAction::None, false},
        {'V', false, true, false, EditKeyAction::None, false},  // no focus: not ours to paste
        {'V', true, true, true, EditKeyAction::None, false},
        {kDelete, true, false, true, EditKeyAction::None, false},
    };
    for (const Case& c : cases) {
        const EditKeyDecision decision = DecideEditKey(c.key, c.keyUp, c.ctrl, c.focus);
        EXPECT_EQ(c.action, decision.action) << c.key << " up " << c.keyUp << " ctrl " << c.ctrl << " focus " << c.focus;
        EXPECT_EQ(c.consumed, decision.consumed) << c.key;
    }
}

TEST(HtmlWindowRules, OpacityPercentIsClampedToOpaque) {
    EXPECT_EQ(0, AlphaFromOpacityPercent(0));
    EXPECT_EQ(127, AlphaFromOpacityPercent(50));
    EXPECT_EQ(255, AlphaFromOpacityPercent(100));
    EXPECT_EQ(255, AlphaFromOpacityPercent(101));
    EXPECT_EQ(255, AlphaFromOpacityPercent(255));
    EXPECT_EQ(255, AlphaFromOpacityPercent(std::numeric_limits<uint32_t>::max()));
}

TEST(ScriptFailureText, TextArgumentsAppearLastFirst) {
    EXPECT_EQ(u"Exception occured during call to jscript function 'f'", ScriptFailureText(u"f", {}));
    EXPECT_EQ(u"Exception occured during call to jscript function 'Show' with string params = b, a",
              ScriptFailureText(u"Show", {u"a", u"b"}));
    EXPECT_EQ(u"Exception occured during call to jscript function 'g' with string params = %s%d",
              ScriptFailureText(u"g", {u"%s%d"}));
    EXPECT_EQ(u"Exception occured during call to jscript function 'g' with string params = , ",
              ScriptFailureText(u"g", {u"", u""}));
    EXPECT_EQ(u"Exception occured during call to jscript function 'g'", ScriptFailureText(u"g", {u""}));
}

const WorkAreaSize kWorkArea = {1024, 738};

TEST(WindowRect, UsableRectangles) {
    struct Case {
        WindowRect rect;  // left, top, right, bottom
        bool usable;
    };
    const Case cases[] = {
        {{50, 100, 860, 730}, true},
        {{0, 0, 1024, 738}, true},
        {{-900, 5000, 124, 5630}, true},    // off-screen positions are not judged
        {{0, 0, 1025, 700}, false},         // wider than the work area
        {{0, 0, 900, 739}, false},          // taller
        {{0, -10, 900, 0}, false},          // top and bottom both at most 0
        {{0, 10, 0, 700}, false},           // left and right both 0
        {{50, 100, 859, 730}, false},       // narrower than the minimum
        {{50, 100, 860, 729}, false},       // lower than the minimum
        {{860, 730, 50, 100}, false},       // turned inside out
        {{std::numeric_limits<int32_t>::min(), 1, std::numeric_limits<int32_t>::max(), 700}, false},
        {{1, std::numeric_limits<int32_t>::min(), 900, std::numeric_limits<int32_t>::max()}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.usable, IsRectUsable(c.rect, 810, 630, kWorkArea))
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
}

TEST(WindowRect, DefaultIsShortenedNotMoved) {
    const WindowRect fitted = FitRectToWorkArea({50, 100, 2050, 1100}, kWorkArea);
    EXPECT_EQ(50, fitted.left);
    EXPECT_EQ(100, fitted.top);
    EXPECT_EQ(1074, fitted.right);
    EXPECT_EQ(838, fitted.bottom);
    const WindowRect small = FitRectToWorkArea({50, 100, 860, 730}, kWorkArea);
    EXPECT_EQ(860, small.right);
    EXPECT_EQ(730, small.bottom);
}

TEST(WindowRect, MinimumSizePushesTheFarEdges) {
    // The left border dragged to the right: the right border moves out.
    const WindowRect dragged = EnforceMinimumSize({400, 100, 860, 300}, 810, 630);
    EXPECT_EQ(400, dragged.left);
    EXPECT_EQ(1210, dragged.right);
    EXPECT_EQ(100, dragged.top);
    EXPECT_EQ(730, dragged.bottom);
    const WindowRect large = EnforceMinimumSize({0, 0, 900, 700}, 810, 630);
    EXPECT_EQ(900, large.right);
    EXPECT_EQ(700, large.bottom);
    const WindowRect edge = EnforceMinimumSize({std::numeric_limits<int32_t>::max() - 5, 0, 0, 0}, 810, 630);
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), edge.right);
}

}  // namespace
}  // namespace pl
