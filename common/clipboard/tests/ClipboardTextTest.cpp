// The clipboard text functions against the real clipboard, with their log records collected by a
// "PLLOGGER" window of the test.

#include "common/clipboard/ClipboardText.h"

#include <gtest/gtest.h>

#include "common/clipboard/ClipboardBackup.h"
#include "common/clipboard/ClipboardOpen.h"
#include "common/clipboard/tests/ClipboardFixtures.h"
#include "common/clipboard/tests/ClipboardTestSupport.h"
#include "common/services/Log.h"

namespace {

using pl::ClipboardBackup;
using pl::LogDebug;
using pl::LogError;
using pl::LogHook;
using pl::ReadClipboardText;
using pl::ReadTextBlock;
using pl::SetClipboardText;

const SIZE_T kMegabyte = 1024 * 1024;

std::vector<LogLine> LinesStartingWith(const LogCollector& log, const std::wstring& prefix) {
    std::vector<LogLine> out;
    for (const LogLine& line : log.Lines()) {
        if (line.message.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    }
    return out;
}

// While it lives, the wait between the two attempts to open the clipboard records its length and lets
// the peer close the clipboard (and end) before the second attempt.
class ReleaseInRetryWait {
public:
    explicit ReleaseInRetryWait(PeerHoldingClipboard& peer) : previous_(pl::SetClipboardRetryWaitForTesting(&Wait)) {
        active_ = this;
        peer_ = &peer;
    }
    ~ReleaseInRetryWait() {
        pl::SetClipboardRetryWaitForTesting(previous_);
        active_ = nullptr;
    }
    std::vector<unsigned long> waits;
    bool released = false;

private:
    static void Wait(unsigned long milliseconds) {
        active_->waits.push_back(milliseconds);
        active_->released = active_->peer_->Release();
    }
    static ReleaseInRetryWait* active_;
    PeerHoldingClipboard* peer_ = nullptr;
    pl::ClipboardRetryWait previous_;
};
ReleaseInRetryWait* ReleaseInRetryWait::active_ = nullptr;

TEST(ClipboardText, ReadTriesOnceMoreAfterHalfASecond) {
    LocalClipboardOwner owner;
    ASSERT_TRUE(owner.Put({{CF_UNICODETEXT, MakeTextBlock(L"held text")}}));
    LogCollector log;

    {   // Held until the wait between the attempts: the second attempt finds the clipboard free. The
        // other program lets go inside that wait, so the machine's load cannot make it late.
        PeerHoldingClipboard peer;
        ASSERT_TRUE(peer.Start(30000));
        ReleaseInRetryWait release(peer);
        std::wstring text;
        EXPECT_TRUE(ReadClipboardText(text));
        EXPECT_EQ(release.waits, std::vector<unsigned long>{500}) << "the first attempt did not fail, or no wait";
        EXPECT_TRUE(release.released);
        EXPECT_EQ(text, L"held text");
        EXPECT_TRUE(LinesStartingWith(log, L"Failed to open clipboard").empty());
    }
    {   // Held longer: the call gives up, logs the error and leaves the output alone.
        PeerHoldingClipboard peer;
        ASSERT_TRUE(peer.Start(10000));
        std::wstring text = L"untouched";
        EXPECT_FALSE(ReadClipboardText(text));
        EXPECT_EQ(text, L"untouched");
        ASSERT_TRUE(peer.Release());
        const std::vector<LogLine> errors = LinesStartingWith(log, L"Failed to open clipboard with error ");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].severity, LogError);
        EXPECT_EQ(errors[0].category, LogHook);
        EXPECT_NE(errors[0].message, L"Failed to open clipboard with error 0");
    }
}

TEST(ClipboardText, ReadWithoutTextKeepsTheOutput) {
    LocalClipboardOwner owner;
    const Bytes html = FixtureHtml();
    ASSERT_TRUE(owner.Put({{RegisterClipboardFormatW(kHtmlFormatName), MakeBlock(html.data(), html.size())}}));
    std::wstring text = L"as it was";
    EXPECT_TRUE(ReadClipboardText(text));
    EXPECT_EQ(text, L"as it was");
}

// A text block without its NUL, followed in memory by more text: the block is made larger, filled, and
// then shrunk in place, so a read that ignored the block's size would run on into the rest.
HGLOBAL MakeUnterminatedTextBlock(const std::wstring& text) {
    const size_t spareUnits = 256;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + spareUnits) * sizeof(wchar_t));
    if (block == nullptr) return nullptr;
    auto* units = static_cast<wchar_t*>(GlobalLock(block));
    if (units == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    text.copy(units, text.size());
    for (size_t i = text.size(); i < text.size() + spareUnits; ++i) units[i] = L'Z';
    GlobalUnlock(block);
    HGLOBAL shrunk = GlobalReAlloc(block, text.size() * sizeof(wchar_t), 0);
    if (shrunk == nullptr) GlobalFree(block);
    return shrunk;
}

TEST(ClipboardTextBlock, ReadEndsAtTheFirstNulOrAtTheBlocksEnd) {
    const std::wstring expected = L"no NUL here";
    HGLOBAL unterminated = MakeUnterminatedTextBlock(expected);
    ASSERT_NE(unterminated, nullptr);
    ASSERT_EQ(GlobalSize(unterminated), expected.size() * sizeof(wchar_t));
    const wchar_t odd[] = L"odd!";  // the block ends in half a unit, which is not read
    const wchar_t early[] = L"one\0two";
    struct Case {
        const char* name;
        HGLOBAL block;
        std::wstring text;
    };
    const Case cases[] = {
        {"no NUL", unterminated, expected},
        {"odd size", MakeBlock(odd, 3 * sizeof(wchar_t) + 1), L"odd"},
        {"NUL inside", MakeBlock(early, sizeof(early)), L"one"},
        {"empty block", MakeBlock(early, 1), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.block, nullptr);
        std::wstring text = L"before";
        EXPECT_TRUE(ReadTextBlock(c.block, text));
        EXPECT_EQ(text, c.text);
        GlobalFree(c.block);
    }
}

TEST(ClipboardText, SetReplacesTheClipboardAndLogsTheFirst64Units) {
    LocalClipboardOwner owner;
    const Bytes html = FixtureHtml();
    ASSERT_TRUE(owner.Put({{CF_UNICODETEXT, MakeTextBlock(L"user")},
                           {RegisterClipboardFormatW(kHtmlFormatName), MakeBlock(html.data(), html.size())}}));
    ClipboardBackup backup;
    ASSERT_TRUE(backup.Save());
    LogCollector log;

    std::wstring text;
    for (int i = 0; i < 200; ++i) text += static_cast<wchar_t>(L'a' + i % 26);
    ASSERT_TRUE(SetClipboardText(backup, text));

    EXPECT_EQ(CurrentClipboardText(), text);
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatW(kHtmlFormatName)));  // text alone
    const std::vector<LogLine> lines = LinesStartingWith(log, L"Successfully set");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, L"Successfully set '" + text.substr(0, 64) + L"' to clipboard!");
    EXPECT_EQ(lines[0].severity, LogDebug);
    EXPECT_EQ(lines[0].category, LogHook);

    ASSERT_TRUE(backup.Restore());
    EXPECT_EQ(CurrentClipboardText(), L"user");
}

TEST(ClipboardText, SetThatCannotPutTheTextFailsAndFreesIt) {
    LocalClipboardOwner owner;
    ASSERT_TRUE(owner.Put({{CF_UNICODETEXT, MakeTextBlock(L"user")}}));
    ClipboardBackup backup;
    ASSERT_TRUE(backup.Save());
    LogCollector log;
    const std::wstring text(16 * kMegabyte, L'x');  // 32 MB as a clipboard block

    // The owner closes the clipboard while it is being emptied, so the text cannot be put.
    owner.SetSabotage(true);
    const SIZE_T baseline = CommittedBytes();
    EXPECT_FALSE(SetClipboardText(backup, text));
    EXPECT_LT(CommittedBytes(), baseline + 4 * kMegabyte);  // the refused block did not stay behind
    owner.SetSabotage(false);
    EXPECT_EQ(LinesStartingWith(log, L"Failed to set '").size(), 1u);
    EXPECT_TRUE(LinesStartingWith(log, L"Successfully set").empty());

    ASSERT_TRUE(backup.Restore());
    EXPECT_EQ(CurrentClipboardText(), L"user");
}

}  // namespace
