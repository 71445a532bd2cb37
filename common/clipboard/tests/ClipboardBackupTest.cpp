// The backup against the real clipboard: content put by another process (the peer program) or by a
// window of the test's own thread, standing in for the application that hosts the hook library.

#include "common/clipboard/ClipboardBackup.h"

#include <gtest/gtest.h>

#include "common/clipboard/ClipboardText.h"
#include "common/clipboard/tests/ClipboardFixtures.h"
#include "common/clipboard/tests/ClipboardTestSupport.h"

namespace {

using pl::ClearClipboard;
using pl::ClipboardBackup;
using pl::SetClipboardText;

const SIZE_T kMegabyte = 1024 * 1024;

bool Contains(const std::vector<UINT>& formats, UINT format) {
    for (UINT f : formats) {
        if (f == format) return true;
    }
    return false;
}

struct RichSnapshot {
    Bytes text, ansiText, html, dib, metafile;
};

RichSnapshot TakeRichSnapshot() {
    RichSnapshot s;
    if (!OpenClipboard(nullptr)) return s;
    s.text = ClipboardBlockBytes(CF_UNICODETEXT);
    s.ansiText = ClipboardBlockBytes(CF_TEXT);
    s.html = ClipboardBlockBytes(RegisterClipboardFormatW(kHtmlFormatName));
    s.dib = ClipboardBlockBytes(CF_DIB);
    s.metafile = ClipboardMetafileBytes(CF_ENHMETAFILE);
    CloseClipboard();
    return s;
}

bool MetafileCanBePlayed() {
    if (!OpenClipboard(nullptr)) return false;
    HENHMETAFILE metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 100, 100);
    HGDIOBJ old = SelectObject(dc, target);
    RECT area = {0, 0, 100, 100};
    const bool played = metafile != nullptr && PlayEnhMetaFile(dc, metafile, &area);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    CloseClipboard();
    return played;
}

TEST(ClipboardBackup, RestoresTextHtmlDibAndMetafileThatAnotherProgramPut) {
    ASSERT_TRUE(RunPeer(L"put-rich"));
    const RichSnapshot before = TakeRichSnapshot();
    const std::wstring text(kFixtureText);
    ASSERT_EQ(before.text.size(), (text.size() + 1) * sizeof(wchar_t));
    ASSERT_EQ(before.html, FixtureHtml());
    ASSERT_EQ(before.dib, FixtureDib());
    ASSERT_FALSE(before.metafile.empty());

    ClipboardBackup backup;
    ASSERT_TRUE(backup.Save());
    ASSERT_TRUE(ClearClipboard(backup));
    ASSERT_TRUE(CurrentFormats().empty());
    ASSERT_TRUE(backup.Restore());
    EXPECT_FALSE(backup.IsSaved());

    const RichSnapshot after = TakeRichSnapshot();
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.ansiText, before.ansiText);  // the system's own text form came along too
    EXPECT_EQ(after.html, before.html);          // found again under its registered name
    EXPECT_EQ(after.dib, before.dib);
    EXPECT_EQ(after.metafile, before.metafile);
    EXPECT_TRUE(MetafileCanBePlayed());
}

struct FormatCase {
    const char* name;
    UINT format;
    bool saved;
};

HANDLE MakeData(UINT format) {
    const char bytes[] = "private bytes";
    switch (format) {
    case CF_UNICODETEXT:
        return MakeTextBlock(L"kept text");
    case CF_PALETTE: {
        LOGPALETTE palette = {0x300, 1, {{10, 20, 30, 0}}};
        return CreatePalette(&palette);
    }
    case CF_DSPBITMAP:
        return CreateBitmap(2, 2, 1, 32, nullptr);
    case CF_DSPMETAFILEPICT: {
        HDC dc = CreateMetaFileW(nullptr);
        Rectangle(dc, 0, 0, 10, 10);
        METAFILEPICT picture = {MM_TEXT, 10, 10, CloseMetaFile(dc)};
        return MakeBlock(&picture, sizeof(picture));
    }
    case CF_DSPENHMETAFILE:
        return MakeFixtureMetafile();
    default:
        return MakeBlock(bytes, sizeof(bytes));
    }
}

TEST(ClipboardBackup, LeavesOutTheExcludedFormatsAndKeepsTheRest) {
    const UINT registered = RegisterClipboardFormatW(L"Penlark Test Format");
    const std::vector<FormatCase> cases = {
        {"Unicode text", CF_UNICODETEXT, true},
        {"display text", CF_DSPTEXT, true},
        {"registered format", registered, true},
        {"display enhanced metafile", CF_DSPENHMETAFILE, true},
        {"first private format", CF_PRIVATEFIRST, false},
        {"last private format", CF_PRIVATELAST, false},
        {"palette", CF_PALETTE, false},
        {"display bitmap", CF_DSPBITMAP, false},
        {"display metafile picture", CF_DSPMETAFILEPICT, false},
    };
    std::vector<std::pair<UINT, HANDLE>> items;
    for (const FormatCase& c : cases) items.emplace_back(c.format, MakeData(c.format));
    LocalClipboardOwner owner;
    ASSERT_TRUE(owner.Put(items));
    const std::vector<UINT> before = CurrentFormats();
    for (const FormatCase& c : cases) ASSERT_TRUE(Contains(before, c.format)) << c.name;

    ClipboardBackup backup;
    ASSERT_TRUE(backup.Save());
    ASSERT_TRUE(ClearClipboard(backup));
    ASSERT_TRUE(backup.Restore());

    const std::vector<UINT> after = CurrentFormats();
    for (const FormatCase& c : cases) EXPECT_EQ(Contains(after, c.format), c.saved) << c.name;
    EXPECT_EQ(CurrentClipboardText(), L"kept text");
}

TEST(ClipboardBackup, BitmapComesBackThroughItsDib) {
    const DWORD pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00ABCDEF};
    LocalClipboardOwner owner;
    ASSERT_TRUE(owner.Put({{CF_BITMAP, CreateBitmap(2, 2, 1, 32, pixels)}}));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const Bytes dibBefore = ClipboardBlockBytes(CF_DIB);  // what the system offers for the bitmap
    CloseClipboard();
    ASSERT_FALSE(dibBefore.empty());

    ClipboardBackup backup;
    ASSERT_TRUE(backup.Save());
    ASSERT_TRUE(ClearClipboard(backup));
    ASSERT_TRUE(backup.Restore());

    ASSERT_TRUE(OpenClipboard(nullptr));
    const Bytes dibAfter = ClipboardBlockBytes(CF_DIB);
    CloseClipboard();
    EXPECT_EQ(dibAfter, dibBefore);
}

TEST(ClipboardBackup, SaveAndRestoreAnswerByState) {
    LocalClipboardOwner owner;
    ASSERT_TRUE(owner.Put({{CF_UNICODETEXT, MakeTextBlock(L"first")}}));
    ClipboardBackup backup;
    EXPECT_FALSE(backup.Restore());  // nothing saved
    ASSERT_TRUE(backup.Save());

    ASSERT_TRUE(owner.Put({{CF_UNICODETEXT, MakeTextBlock(L"second")}}));
    EXPECT_FALSE(backup.Save());  // one backup covers one operation: the first content stays saved

    {
        PeerHoldingClipboard peer;
        ASSERT_TRUE(peer.Start(10000));
        EXPECT_FALSE(backup.Restore());  // cannot open: the items wait for a later attempt
        EXPECT_TRUE(backup.IsSaved());
        ASSERT_TRUE(peer.Release());
    }
    EXPECT_TRUE(backup.Restore());
    EXPECT_EQ(CurrentClipboardText(), L"first");
    EXPECT_FALSE(backup.Restore());
}

TEST(ClipboardBackup, RestoreThatCannotEmptyTheClipboardKeepsTheItems) {
    LocalClipboardOwner owner;
    ASSERT_TRUE(owner.Put({{CF_UNICODETEXT, MakeTextBlock(L"the user's text")}}));
    ClipboardBackup backup;
    ASSERT_TRUE(backup.Save());

    // The owner closes the clipboard under the restore as it empties it: nothing could be put back, so
    // nothing may be handed over or forgotten.
    owner.SetSabotage(true);
    EXPECT_FALSE(backup.Restore());
    EXPECT_TRUE(backup.IsSaved());
    owner.SetSabotage(false);

    EXPECT_TRUE(backup.Restore());
    EXPECT_EQ(CurrentClipboardText(), L"the user's text");
}

TEST(ClipboardBackup, DestroyedBackupFreesItsCopies) {
    const SIZE_T size = 32 * kMegabyte;
    HGLOBAL big = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    ASSERT_NE(big, nullptr);
    LocalClipboardOwner owner;
    ASSERT_TRUE(owner.Put({{RegisterClipboardFormatW(L"Penlark Test Large"), big}}));

    const SIZE_T baseline = CommittedBytes();
    {
        ClipboardBackup backup;
        ASSERT_TRUE(backup.Save());
        ASSERT_GE(CommittedBytes(), baseline + size - 4 * kMegabyte);  // the copy is held
    }
    EXPECT_LT(CommittedBytes(), baseline + 4 * kMegabyte);
}

TEST(ClipboardBackup, NothingReplacesAClipboardThatCouldNotBeSaved) {
    LocalClipboardOwner owner;
    ASSERT_TRUE(owner.Put({{CF_UNICODETEXT, MakeTextBlock(L"the user's text")}}));
    ClipboardBackup backup;
    {
        PeerHoldingClipboard peer;
        ASSERT_TRUE(peer.Start(10000));
        EXPECT_FALSE(backup.Save());
        ASSERT_TRUE(peer.Release());
    }
    // The clipboard is free again, but the user's content is not held anywhere: a paste through it
    // would lose it, so neither replacing nor emptying may happen.
    EXPECT_FALSE(SetClipboardText(backup, L"our result"));
    EXPECT_FALSE(ClearClipboard(backup));
    EXPECT_EQ(CurrentClipboardText(), L"the user's text");
}

}  // namespace
