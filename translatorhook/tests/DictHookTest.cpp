// The hook library across processes, as the translator uses it: a translator program sets the global
// hook and sends the registered request to a target application in a third process, which answers
// with its selected text or the text under the point. The user's clipboard (text, a registered format,
// a bitmap and a metafile) is the same afterwards. Runs in Wine's virtual desktop, where the target can
// take the foreground and receive the simulated copy.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/clipboard/tests/ClipboardFixtures.h"
#include "common/core/PacketCodec.h"
#include "common/framework/Window.h"
#include "testing/support/Narrow.h"
#include "testing/support/Peer.h"
#include "testing/support/Pump.h"
#include "translatorhook/tests/DictHookTestProtocol.h"
#include "testing/support/Here.h"

namespace {

const wchar_t kControllerClass[] = L"PLTestDictHookController";
const DWORD kDeadlineMs = 30000;
const char16_t kSelectionText[] = u"Hello translated world";

using pltest::Narrow;
using pltest::PeerProcess;
using pltest::PumpUntil;
using pltest::TestBinFolder;

std::wstring HandleArgument(HWND window) { return std::to_wstring(reinterpret_cast<INT_PTR>(window)); }

struct TargetInfo {
    HWND window = nullptr;  // the edit, or the main window without one
    HWND main = nullptr;
    bool foreground = false;
    RECT rect = {};
};

struct TranslatorReport {
    uint32_t installFirst = 0, installSecond = 0, sent = 0, answersDuringSend = 0, answerKind = 0, answerBytes = 0,
             wellFormed = 0, uninstallFirst = 0, uninstallSecond = 0, answersAfterUninstall = 0;
    std::u16string text;
};

// Receives the helpers' reports.
class Controller : public pl::WindowBase {
public:
    bool targetReady = false;
    TargetInfo target;
    bool reported = false;
    TranslatorReport report;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message != WM_COPYDATA) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        pl::PacketReader packet(data.lpData, data.cbData);
        if (data.dwData == dicthooktest::kTargetReadyKind) {
            intptr_t edit = 0, main = 0;
            packet.ReadHandle(edit);
            packet.ReadHandle(main);
            target.window = reinterpret_cast<HWND>(edit);
            target.main = reinterpret_cast<HWND>(main);
            target.foreground = packet.Dword() != 0;
            target.rect.left = static_cast<LONG>(packet.Dword());
            target.rect.top = static_cast<LONG>(packet.Dword());
            target.rect.right = static_cast<LONG>(packet.Dword());
            target.rect.bottom = static_cast<LONG>(packet.Dword());
            targetReady = packet.Ok();
        } else if (data.dwData == dicthooktest::kTranslatorReportKind) {
            for (uint32_t* field : {&report.installFirst, &report.installSecond, &report.sent, &report.answersDuringSend,
                                    &report.answerKind, &report.answerBytes, &report.wellFormed, &report.uninstallFirst,
                                    &report.uninstallSecond, &report.answersAfterUninstall}) {
                *field = packet.Dword();
            }
            report.text = packet.String();
            reported = packet.Ok() && packet.AtEnd();
        }
        result = TRUE;
        return true;
    }
};

struct ClipboardSnapshot {
    Bytes text, html, dib, metafile;
    bool operator==(const ClipboardSnapshot& other) const {
        return text == other.text && html == other.html && dib == other.dib && metafile == other.metafile;
    }
};

bool OpenClipboardSoon(HWND owner) {
    return PumpUntil([&] { return OpenClipboard(owner) != FALSE; }, 5000);
}

ClipboardSnapshot TakeClipboardSnapshot() {
    ClipboardSnapshot snapshot;
    if (!OpenClipboardSoon(nullptr)) return snapshot;
    snapshot.text = ClipboardBlockBytes(CF_UNICODETEXT);
    snapshot.html = ClipboardBlockBytes(RegisterClipboardFormatW(kHtmlFormatName));
    snapshot.dib = ClipboardBlockBytes(CF_DIB);
    snapshot.metafile = ClipboardMetafileBytes(CF_ENHMETAFILE);
    CloseClipboard();
    return snapshot;
}

class DictHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pl::WindowBase::RegisterWindowClass(kControllerClass));
        ASSERT_NE(nullptr, controller_.Create(kControllerClass, L"translator hook test", WS_POPUP));
        // The user's clipboard, which every request must leave as it was.
        ASSERT_TRUE(OpenClipboardSoon(controller_.Handle()));
        EmptyClipboard();
        const bool put = PutRichFixture();
        CloseClipboard();
        ASSERT_TRUE(put);
        userClipboard_ = TakeClipboardSnapshot();
        ASSERT_FALSE(userClipboard_.text.empty());
        ASSERT_FALSE(userClipboard_.html.empty());
        ASSERT_FALSE(userClipboard_.dib.empty());
        ASSERT_FALSE(userClipboard_.metafile.empty());
    }

    void TearDown() override {
        EndHelpers();
        controller_.Destroy();
    }

    // Closes the target (and ends what is left of either helper), ready for the next pair.
    void EndHelpers() {
        if (controller_.targetReady && IsWindow(controller_.target.main)) {
            PostMessageW(controller_.target.main, WM_CLOSE, 0, 0);
            PumpUntil([&] { return target_.Ended(); }, 10000);
        }
        target_.Terminate();
        translator_.Terminate();
        controller_.targetReady = false;
        controller_.reported = false;
    }

    void StartTarget(const std::wstring& arguments, const std::wstring& program = L"") {
        const std::wstring path = program.empty() ? TestBinFolder() + L"pl_dicthook_target.exe" : program;
        ASSERT_TRUE(target_.Start(path, L"--report " + HandleArgument(controller_.Handle()) + L" " + arguments));
        ASSERT_TRUE(PumpUntil([&] { return controller_.targetReady || target_.Ended(); }, kDeadlineMs));
        ASSERT_TRUE(controller_.targetReady) << "the target ended with " << target_.ExitCode();
        ASSERT_TRUE(controller_.target.foreground) << "the target could not take the foreground";
    }

    POINT TargetCentre() const {
        const RECT& r = controller_.target.rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Runs the translator against the target at the point and returns its report.
    TranslatorReport Translate(POINT point) {
        const std::wstring arguments = HandleArgument(controller_.target.window) + L" " + std::to_wstring(point.x) +
                                       L" " + std::to_wstring(point.y) + L" " + HandleArgument(controller_.Handle());
        EXPECT_TRUE(translator_.Start(TestBinFolder() + L"pl_dicthook_translator.exe", arguments));
        EXPECT_TRUE(PumpUntil([&] { return translator_.Ended(); }, kDeadlineMs));
        EXPECT_EQ(0u, translator_.ExitCode());
        EXPECT_TRUE(controller_.reported);
        return controller_.report;
    }

    LRESULT QueryTarget(UINT message) {
        DWORD_PTR result = static_cast<DWORD_PTR>(-1);
        SendMessageTimeoutW(controller_.target.main, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
        return static_cast<LRESULT>(result);
    }

    // The one answer that arrived inside the translator's send, in the packet's own layout.
    static void ExpectAnswer_(pltest::Here here, const TranslatorReport& report, const std::u16string& text) {
        PL_TRACE_HERE(here);
        EXPECT_EQ(1u, report.sent);
        EXPECT_EQ(1u, report.answersDuringSend);
        EXPECT_EQ(0x3333u, report.answerKind);
        EXPECT_EQ((text.size() + 1) * 2, report.answerBytes);
        EXPECT_EQ(1u, report.wellFormed);
        EXPECT_EQ(text, report.text) << Narrow(report.text);
    }
#define ExpectAnswer(...) ExpectAnswer_(PL_HERE, __VA_ARGS__)

    void ExpectUserClipboardKept_(pltest::Here here) {
        PL_TRACE_HERE(here);
        const ClipboardSnapshot after = TakeClipboardSnapshot();
        EXPECT_TRUE(after.text == userClipboard_.text) << "text";
        EXPECT_TRUE(after.html == userClipboard_.html) << "HTML Format";
        EXPECT_TRUE(after.dib == userClipboard_.dib) << "bitmap";
        EXPECT_TRUE(after.metafile == userClipboard_.metafile) << "metafile";
    }
#define ExpectUserClipboardKept() ExpectUserClipboardKept_(PL_HERE)

    Controller controller_;
    PeerProcess target_, translator_;
    ClipboardSnapshot userClipboard_;
};

TEST_F(DictHookTest, TheSelectionComesBackAndTheClipboardKeepsEveryFormat) {
    ASSERT_NO_FATAL_FAILURE(StartTarget(L"--text \"Hello translated world\" --select 6 16"));
    const TranslatorReport report = Translate(TargetCentre());
    EXPECT_EQ(1u, report.installFirst);
    EXPECT_EQ(0u, report.installSecond);  // a second install leaves the first hook in place
    ExpectAnswer(report, u"translated");
    EXPECT_EQ(1u, report.uninstallFirst);
    EXPECT_EQ(1u, report.uninstallSecond);  // nothing left to remove
    EXPECT_EQ(0u, report.answersAfterUninstall);
    EXPECT_EQ(1, QueryTarget(dicthooktest::kQueryCopies));
    ExpectUserClipboardKept();
}

TEST_F(DictHookTest, WithoutASelectionTheTextUnderThePointComesBack) {
    ASSERT_NO_FATAL_FAILURE(StartTarget(L"--text \"Under the pointer\""));
    ExpectAnswer(Translate(TargetCentre()), u"Under the pointer");
    EXPECT_EQ(1, QueryTarget(dicthooktest::kQueryCopies));  // the copy was tried and gave nothing
    ExpectUserClipboardKept();
}

TEST_F(DictHookTest, NothingToCopyAndNoTextUnderThePointGivesTheEmptyAnswer) {
    ASSERT_NO_FATAL_FAILURE(StartTarget(L"--no-edit"));
    ExpectAnswer(Translate(TargetCentre()), u"");
    ExpectUserClipboardKept();
}

TEST_F(DictHookTest, AClipboardThatCannotBeSavedIsNeitherEmptiedNorUsedForACopy) {
    ASSERT_NO_FATAL_FAILURE(StartTarget(L"--text \"Hello translated world\" --select 6 16"));
    // Another program holds the clipboard open for the whole request.
    ASSERT_TRUE(OpenClipboardSoon(controller_.Handle()));
    const TranslatorReport report = Translate(TargetCentre());
    CloseClipboard();
    // No simulated copy: the text comes from the element under the point.
    ExpectAnswer(report, kSelectionText);
    EXPECT_EQ(0, QueryTarget(dicthooktest::kQueryCopies));
    ExpectUserClipboardKept();
}

TEST_F(DictHookTest, ASelectionOverTheLimitIsRefusedAndDropped) {
    struct {
        int length;
        bool refused;
    } cases[] = {{10000, false}, {10001, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::wstring length = std::to_wstring(c.length);
        ASSERT_NO_FATAL_FAILURE(StartTarget(L"--repeat " + length + L" --select 0 " + length));
        const TranslatorReport report = Translate(TargetCentre());
        if (c.refused) {
            ExpectAnswer(report, u"");
            // The Right arrow, pressed once, leaves the caret at the selection's end.
            EXPECT_TRUE(PumpUntil([&] { return QueryTarget(dicthooktest::kQueryRightArrows) >= 1; }, kDeadlineMs));
            EXPECT_EQ(1, QueryTarget(dicthooktest::kQueryRightArrows));
            DWORD_PTR selection = 0;
            SendMessageTimeoutW(controller_.target.window, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &selection);
            EXPECT_EQ(static_cast<DWORD>(c.length), LOWORD(selection));
            EXPECT_EQ(static_cast<DWORD>(c.length), HIWORD(selection));
        } else {
            EXPECT_EQ(1u, report.answersDuringSend);
            EXPECT_EQ(static_cast<size_t>(c.length), report.text.size());
            EXPECT_EQ(static_cast<uint32_t>((c.length + 1) * 2), report.answerBytes);
        }
        ExpectUserClipboardKept();
        EndHelpers();
    }
}

TEST_F(DictHookTest, TheCopyIsPressedTwiceOnlyInTheApplicationsThatNeedIt) {
    // The same target program under the names of those applications.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"pl_dicthook_names_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    struct {
        const wchar_t* name;
        LRESULT copies;
    } cases[] = {{L"firefox.exe", 2}, {L"thunderbird.exe", 2}, {L"powerpnt.exe", 2}, {L"wordpad.exe", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(std::u16string(c.name, c.name + lstrlenW(c.name))));
        const std::wstring program = folder + L"\\" + c.name;
        ASSERT_TRUE(CopyFileW((TestBinFolder() + L"pl_dicthook_target.exe").c_str(), program.c_str(), FALSE));
        ASSERT_NO_FATAL_FAILURE(StartTarget(L"--text \"Hello translated world\" --select 6 16", program));
        ExpectAnswer(Translate(TargetCentre()), u"translated");
        EXPECT_EQ(c.copies, QueryTarget(dicthooktest::kQueryCopies));
        ExpectUserClipboardKept();
        EndHelpers();
        DeleteFileW(program.c_str());
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
