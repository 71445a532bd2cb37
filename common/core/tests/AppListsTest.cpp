#include "common/core/AppLists.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pl {
namespace {

// List files held in memory, fed in pieces of a chosen size; it notes which paths were opened.
class MemorySource : public AppListSource {
public:
    std::map<std::u16string, std::string> files;
    std::vector<std::u16string> opened;
    size_t piece = 7;

    bool Scan(const std::u16string& path, AppListScanner& scanner) override {
        opened.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) return false;
        const std::string& bytes = it->second;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            if (!scanner.Feed(bytes.data() + at, std::min(piece, bytes.size() - at))) return true;
        }
        scanner.Finish();
        return true;
    }
};

bool Matches(const std::string& file, const std::u16string& exe, size_t piece = 5) {
    AppListScanner scanner(exe);
    for (size_t at = 0; at < file.size(); at += piece) {
        if (!scanner.Feed(file.data() + at, std::min(piece, file.size() - at))) break;
    }
    scanner.Finish();
    return scanner.Matched();
}

TEST(AppLists, PathsOfEachFeature) {
    const AppListPaths notifier = AppListPathsFor(AppListFeature::Notifier, u"C:\\lib", u"C:\\data\\");
    EXPECT_EQ(notifier.white, u"C:\\lib\\NotifierWhiteApps.txt");
    EXPECT_EQ(notifier.black, u"C:\\data\\NotifierBlackApps.txt");
    const AppListPaths button = AppListPathsFor(AppListFeature::FloatButton, u"C:\\lib\\", u"");
    EXPECT_EQ(button.white, u"C:\\lib\\FloatButtonWhiteApps.txt");
    EXPECT_EQ(button.black, u"");  // no data folder: no file
}

TEST(AppLists, LineFormat) {
    struct Case {
        const char* line;
        const char16_t* name;
    };
    const Case cases[] = {
        {"  NotePad.EXE \t", u"notepad.exe"},
        {"notepad\r", u"notepad.exe"},             // the CR of a CRLF file goes with the trim
        {"\v\fWinWord", u"winword.exe"},
        {"notepad.com", u"notepad.com"},            // an extension of its own is kept
        {"my app", u"my app.exe"},                  // inner blanks stay
        {" \t\r ", u""},                            // blank
        {"", u""},
        {"\xC9" "DIT", u"\u00C9dit.exe"},           // one byte, one character; only ASCII is lower-cased
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeAppListLine(c.line), c.name) << c.line;
    }
    // A NUL is a character like any other (a UTF-16 file is full of them).
    EXPECT_EQ(NormalizeAppListLine(std::string("n\0o", 3)), std::u16string(u"n\0o.exe", 7));
}

TEST(AppLists, MatchingIsExactOnTheWholeName) {
    struct Case {
        const char* file;
        bool matches;
    };
    const Case cases[] = {
        {"  NotePad  \r\n", true},
        {"calc\nnotepad", true},               // last line without its "\n"
        {"notepad.com\n", false},
        {"notepad.exe.bak\n", false},
        {"otepad.exe\n", false},
        {"\n\n\n", false},
        {"", false},
        {"\xEF\xBB\xBFnotepad\n", false},      // a UTF-8 mark glued to the first name
        {"\xEF\xBB\xBF\ncalc\nnotepad\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Matches(c.file, u"notepad.exe"), c.matches) << c.file;
}

TEST(AppLists, Utf16FileReadsSafelyAndNamesNothing) {
    const std::string utf16("\xFF\xFEn\0o\0t\0e\0p\0a\0d\0\r\0\n\0", 20);
    AppListScanner scanner(u"notepad.exe");
    scanner.Feed(utf16.data(), utf16.size());
    scanner.Finish();
    EXPECT_FALSE(scanner.Matched());
    EXPECT_FALSE(scanner.CutShort());
    EXPECT_EQ(scanner.Lines(), 2u);  // the line and the NUL after its "\n"
}

TEST(AppLists, ALineTooLongEndsTheReadingButEarlierLinesCount) {
    const std::string longest(kAppListMaxLineChars, 'x');
    EXPECT_TRUE(Matches(longest + "\nnotepad\n", u"notepad.exe"));
    EXPECT_TRUE(Matches("calc\n" + longest, u"x" + std::u16string(kAppListMaxLineChars - 1, u'x') + u".exe"));
    EXPECT_FALSE(Matches(longest + "x\nnotepad\n", u"notepad.exe"));
    EXPECT_TRUE(Matches("notepad\n" + longest + "x\n", u"notepad.exe"));

    AppListScanner scanner(u"notepad.exe");
    const std::string file = "a\nb\n" + longest + "yy\nnotepad\n";
    EXPECT_FALSE(scanner.Feed(file.data(), file.size()));
    scanner.Finish();
    EXPECT_TRUE(scanner.CutShort());
    EXPECT_EQ(scanner.Lines(), 2u);
}

TEST(AppLists, ScannerStopsAtTheFirstMatch) {
    AppListScanner scanner(u"a.exe");
    EXPECT_TRUE(scanner.Feed("b\n", 2));
    EXPECT_FALSE(scanner.Feed("a\nc\n", 4));
    EXPECT_EQ(scanner.Lines(), 2u);
    EXPECT_FALSE(scanner.Feed("d\n", 2));
    EXPECT_EQ(scanner.Lines(), 2u);
}

TEST(AppLists, Decisions) {
    const AppListPaths paths = {u"W", u"B"};
    struct Case {
        const char* name;
        const char* white;  // null: absent
        const char* black;
        bool allowed;
        AppListFileState blackState;
    };
    const Case cases[] = {
        {"no lists", nullptr, nullptr, true, AppListFileState::Absent},
        {"white names it", " Notepad \n", nullptr, true, AppListFileState::Absent},
        {"white names others", "calc\n", "", false, AppListFileState::NotRead},
        {"empty white refuses all", "", nullptr, false, AppListFileState::NotRead},
        {"black names it", nullptr, "notepad.exe\n", false, AppListFileState::Read},
        {"both name it", "notepad\n", "notepad\n", false, AppListFileState::Read},
        {"black names others", nullptr, "calc\n", true, AppListFileState::Read},
    };
    for (const Case& c : cases) {
        MemorySource source;
        if (c.white) source.files[u"W"] = c.white;
        if (c.black) source.files[u"B"] = c.black;
        const AppListDecision decision = DecideAppLists(source, paths, u"notepad.exe");
        EXPECT_EQ(decision.allowed, c.allowed) << c.name;
        EXPECT_EQ(decision.black.state, c.blackState) << c.name;
        const bool blackOpened = source.opened.size() == 2;
        EXPECT_EQ(blackOpened, c.blackState != AppListFileState::NotRead) << c.name;
    }
}

TEST(AppLists, EmptyPathsOpenNothing) {
    MemorySource source;
    source.files[u""] = "calc\n";
    const AppListDecision decision = DecideAppLists(source, AppListPaths{}, u"notepad.exe");
    EXPECT_TRUE(decision.allowed);
    EXPECT_TRUE(source.opened.empty());
    EXPECT_EQ(decision.white.state, AppListFileState::Absent);
}

TEST(AppLists, LineToAppend) {
    EXPECT_EQ(AppListLineFor(u"Notepad.exe"), "Notepad.exe\n");
    EXPECT_EQ(AppListLineFor(u"caf\u00E9.exe"), "caf\xE9.exe\n");
    const char16_t* refused[] = {u"", u"   ", u"a\nb.exe", u"a\rb.exe", u"\u0416.exe", u"a\u0085.exe"};
    for (const char16_t* name : refused) EXPECT_EQ(AppListLineFor(name), "") << std::u16string(name).size();
    EXPECT_EQ(AppListLineFor(std::u16string(kAppListMaxLineChars + 1, u'a')), "");
    // What is written is read back as the same program.
    EXPECT_TRUE(Matches(AppListLineFor(u"Notepad.exe"), u"notepad.exe"));
}

}  // namespace
}  // namespace pl
