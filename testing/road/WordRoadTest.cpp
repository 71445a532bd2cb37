// The check key in Word, end to end in Wine's virtual desktop: the Word double (winword.exe) with a
// document whose words each carry a formatting attribute of their own, the resident program's road build
// (the real engine and editor on the scripted writer's page) with its hook library inside Word, the check
// key pressed by real key input in Word's document window, and the document read back through the
// double's control pipe. Accepting writes the correction back word by word: the corrected word changes,
// every other word keeps its text and its formatting. Rejecting leaves the document as it was and selects
// again what was selected. These tests type: they run alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/framework/Registrar.h"
#include "common/services/Registry.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireProtocol.h"
#include "testing/languageserver/win/LanguageServerOnHttp.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/officedoubles/OfficeDoubleClient.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/road/RoadProgram.h"
#include "testing/support/Narrow.h"

namespace roadtest {
namespace {

using namespace pl::wire;

const DWORD kDeadlineMs = kRoadDeadlineMs;
// The first paragraph goes to the editor (the caret is in it); the writer accepts the first suggestion.
const wchar_t kDocument[] = L"I recieve teh letters.\rThe second line.\r";
const wchar_t kCorrected[] = L"I receive teh letters.\rThe second line.\r";

// The attributes the fixture gives: one digit per character, each word (a run up to a space or a
// paragraph mark) in an attribute of its own, 1, 2, ..., and "0" between words.
std::wstring WordAttributes(const std::wstring& text) {
    std::wstring digits;
    int attribute = 0;
    bool inWord = false;
    for (wchar_t c : text) {
        const bool separator = c == L' ' || c == L'\r';
        if (!separator && !inWord) ++attribute;
        inWord = !separator;
        digits += separator ? L'0' : static_cast<wchar_t>(L'0' + attribute);
    }
    return digits;
}

using pltest::Narrow;

class WordRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(observer_.IsRunning());
        ASSERT_TRUE(server_.Start());
        ASSERT_TRUE(word_.Start(L"winword.exe"));
        editorWindow_ = FindWindowExW(FindWindowW(L"OpusApp", nullptr), nullptr, L"_WwG", nullptr);
        ASSERT_NE(nullptr, editorWindow_);
        ASSERT_TRUE(word_.SetDocumentWithWordFormats(kDocument));
        ASSERT_EQ(WordAttributes(kDocument), Formats());
    }
    void TearDown() override {
        word_.Quit();
        if (!HasFailure()) return;
        for (const ObservedLogRecord& record : observer_.Records()) {
            std::printf("  [%u] %s\n", static_cast<unsigned>(record.processId), Narrow(record.message).c_str());
        }
    }

    void Select(long start, long end) { ASSERT_TRUE(word_.SelectInDocument(start, end)); }
    std::wstring Text() { return word_.DocumentText(); }
    std::pair<long, long> Selection() { return word_.DocumentSelection(); }
    std::wstring Formats() { return word_.DocumentFormats(); }
    HWND FocusOfWord() const {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(editorWindow_, nullptr), &info) ? info.hwndFocus : nullptr;
    }
    // Word in front with the keyboard in its document window, as after the user's click there.
    bool BringWordToFront() {
        const HWND main = GetAncestor(editorWindow_, GA_ROOT);
        pl::ActivateWindow(editorWindow_, true);
        return pltest::PumpUntil([&] { return GetForegroundWindow() == main && FocusOfWord() == editorWindow_; },
                                 kDeadlineMs);
    }
    bool WaitForRecord(const std::wstring& prefix, DWORD timeoutMs = kDeadlineMs) {
        return pltest::PumpUntil(
            [&] {
                return observer_.WaitFor(
                    [&](const ObservedLogRecord& r) { return r.message.compare(0, prefix.size(), prefix) == 0; }, 0);
            },
            timeoutMs);
    }
    int CountRecords(const std::wstring& prefix) {
        int count = 0;
        for (const ObservedLogRecord& r : observer_.Records()) count += r.message.compare(0, prefix.size(), prefix) == 0;
        return count;
    }
    // The check key in Word: the part reaches the editor, and once the editor has closed Word's window
    // is enabled again.
    void CheckInWord(const wchar_t* writer, size_t partLength) {
        ResidentProgram program(server_.Port(), writer, 32, L"wordroad");
        ASSERT_TRUE(program.Ready()) << "the resident program did not start";
        ASSERT_TRUE(BringWordToFront()) << "Word's document window did not take the keyboard";
        PressCheckKey();
        ASSERT_TRUE(WaitForRecord(L"[scripted writer] text of " + std::to_wstring(partLength) + L" units"))
            << "the part did not reach the editor";
        ASSERT_TRUE(WaitForRecord(std::wstring(L"[scripted writer] ") +
                                  (lstrcmpW(writer, L"reject") == 0 ? L"closes without saving" : L"saves and closes")));
        EXPECT_TRUE(pltest::PumpUntil([&] { return IsWindowEnabled(editorWindow_) != FALSE; }, kDeadlineMs))
            << "Word's window stayed disabled";
    }

    ProductKey key_;
    LogObserver observer_{0};
    pltest::LanguageServerOnHttp server_;
    pl::officedouble::OfficeDoubleProcess word_;
    HWND editorWindow_ = nullptr;
};

TEST_F(WordRoadTest, AnAcceptedSuggestionChangesOnlyItsWordAndEveryWordKeepsItsFormatting) {
    Select(3, 3);  // the caret in "recieve"
    ASSERT_NO_FATAL_FAILURE(CheckInWord(L"accept", 22));
    EXPECT_TRUE(WaitForRecord(L"[scripted writer] accepted 'receive' for 'recieve'", 0));
    EXPECT_TRUE(pltest::PumpUntil([&] { return Text() == kCorrected; }, kDeadlineMs)) << Narrow(Text());
    EXPECT_EQ(WordAttributes(kCorrected), Formats()) << "each word keeps its formatting";
    // The write-back ends with the caret after the part.
    EXPECT_TRUE(pltest::PumpUntil([&] { return Selection() == std::make_pair(22L, 22L); }, kDeadlineMs))
        << Selection().first << "-" << Selection().second;
    EXPECT_EQ(0, CountRecords(L"Failed to find word id"));
}

TEST_F(WordRoadTest, ARejectLeavesTheDocumentAndSelectsAgainWhatWasSelected) {
    Select(2, 9);  // "recieve", widened to the word and its space
    ASSERT_NO_FATAL_FAILURE(CheckInWord(L"reject", 8));
    EXPECT_TRUE(pltest::PumpUntil([&] { return Selection() == std::make_pair(2L, 9L); }, kDeadlineMs))
        << Selection().first << "-" << Selection().second;
    EXPECT_EQ(kDocument, Text());
    EXPECT_EQ(WordAttributes(kDocument), Formats());
}

}  // namespace
}  // namespace roadtest
