#pragma once
// The application lists that limit the auto-check notifier and the floating button per program: four
// text files naming executables, a white list beside the hook library and a black list in the per-user
// data folder for each feature. A white list that exists admits only the programs it names; a black
// list refuses the programs it names; a missing file counts as absent.
//
// The files are 8-bit text in which every byte is one character. One name per line, lines ended by
// "\n"; a line is trimmed of white space at its end and then at its start (a "\r" before the "\n" goes
// with it), lower-cased (ASCII letters only, as the default locale does) and skipped when empty; a name
// without any '.' gets ".exe". A name matches when it equals the process's lower-cased executable file
// name exactly. A line longer than 259 characters cannot be read and ends the reading of its file; the
// lines before it count. So a UTF-16 or UTF-8 file with a byte-order mark reads safely but names
// nothing (or not its first name): the caller can tell from the result and log it.
//
// Files are fed to an AppListScanner in pieces of any size, so a huge file costs a bounded buffer and
// one pass; the reading stops at the first match.

#include <cstddef>
#include <string>

namespace pl {

enum class AppListFeature { Notifier, FloatButton };

extern const char16_t kNotifierWhiteAppsFile[];     // "NotifierWhiteApps.txt", beside the hook library
extern const char16_t kNotifierBlackAppsFile[];     // "NotifierBlackApps.txt", per-user data folder
extern const char16_t kFloatButtonWhiteAppsFile[];  // "FloatButtonWhiteApps.txt", beside the hook library
extern const char16_t kFloatButtonBlackAppsFile[];  // "FloatButtonBlackApps.txt", per-user data folder

// The longest line that can be read, in characters (bytes).
constexpr size_t kAppListMaxLineChars = 259;

struct AppListPaths {
    std::u16string white;
    std::u16string black;
};

// The two files of a feature. A folder without its final backslash gets one; an empty folder gives an
// empty path, which opens no file.
AppListPaths AppListPathsFor(AppListFeature feature, const std::u16string& libraryFolder,
                             const std::u16string& userDataFolder);

// The name a line stands for (see above), or empty when the line names nothing. The line's bytes are
// taken one character each.
std::u16string NormalizeAppListLine(const std::string& line);

// The line to append to a list for an executable name: the name's characters as bytes and "\n". Empty
// (nothing to write) when the name is blank or holds a character that one byte cannot carry or that
// would break the line (a control character), since such a name could only add lines that name
// nothing, or other names.
std::string AppListLineFor(const std::u16string& exeName);

// Reads one list, piece by piece, looking for one executable name.
class AppListScanner {
public:
    explicit AppListScanner(std::u16string exeNameLower);

    // The file's next bytes. False once the reading is over (a line matched, or a line was too long):
    // the caller stops feeding.
    bool Feed(const char* bytes, size_t count);
    // The end of the file: its last line, when it has no "\n".
    void Finish();

    bool Matched() const { return matched_; }
    // A line was too long and ended the reading.
    bool CutShort() const { return cutShort_; }
    // The lines read so far (empty ones included).
    size_t Lines() const { return lines_; }

private:
    void EndLine();

    std::u16string exeName_;
    std::string line_;
    bool matched_ = false;
    bool cutShort_ = false;
    bool finished_ = false;
    size_t lines_ = 0;
};

// Where the list files come from: the files of the system, or memory in tests.
class AppListSource {
public:
    virtual ~AppListSource() = default;
    // Feeds the file at path to the scanner until the file ends or the scanner stops, then calls
    // Finish when the file ended. False when the file does not exist or cannot be opened (or the path
    // is empty); a read error part way ends the file there.
    virtual bool Scan(const std::u16string& path, AppListScanner& scanner) = 0;
};

// How one list file took part in a decision.
enum class AppListFileState {
    NotRead,   // not needed: the white list had refused already
    Absent,    // missing or unopenable
    Read,      // read to its end or to its match
    CutShort,  // a line too long ended the reading (the lines before it counted)
};

struct AppListFileResult {
    AppListFileState state = AppListFileState::NotRead;
    bool matched = false;
    size_t lines = 0;
};

struct AppListDecision {
    bool allowed = true;
    AppListFileResult white;
    AppListFileResult black;
};

// The verdict of a feature's lists for a process: the white list first (present without the name:
// refused, and the black list is not read), then the black list (present with the name: refused).
AppListDecision DecideAppLists(AppListSource& source, const AppListPaths& paths, const std::u16string& exeNameLower);

}  // namespace pl
