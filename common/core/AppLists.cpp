#include "common/core/AppLists.h"

#include <utility>

#include "common/core/ControlUnits.h"

namespace pl {

const char16_t kNotifierWhiteAppsFile[] = u"NotifierWhiteApps.txt";
const char16_t kNotifierBlackAppsFile[] = u"NotifierBlackApps.txt";
const char16_t kFloatButtonWhiteAppsFile[] = u"FloatButtonWhiteApps.txt";
const char16_t kFloatButtonBlackAppsFile[] = u"FloatButtonBlackApps.txt";

namespace {

// The white space of the default locale's iswspace among the characters one byte can be: TAB to CR and
// the blank. (The C1 and no-break characters differ between runtimes; names never hold them anyway.)
bool IsListSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

std::u16string InFolder(const std::u16string& folder, const char16_t* file) {
    if (folder.empty()) return std::u16string();
    std::u16string path = folder;
    if (path.back() != u'\\' && path.back() != u'/') path += u'\\';
    return path + file;
}

}  // namespace

AppListPaths AppListPathsFor(AppListFeature feature, const std::u16string& libraryFolder,
                             const std::u16string& userDataFolder) {
    const bool notifier = feature == AppListFeature::Notifier;
    AppListPaths paths;
    paths.white = InFolder(libraryFolder, notifier ? kNotifierWhiteAppsFile : kFloatButtonWhiteAppsFile);
    paths.black = InFolder(userDataFolder, notifier ? kNotifierBlackAppsFile : kFloatButtonBlackAppsFile);
    return paths;
}

std::u16string NormalizeAppListLine(const std::string& line) {
    size_t end = line.size();
    while (end > 0 && IsListSpace(static_cast<unsigned char>(line[end - 1]))) --end;
    size_t begin = 0;
    while (begin < end && IsListSpace(static_cast<unsigned char>(line[begin]))) ++begin;
    std::u16string name;
    name.reserve(end - begin + 4);
    bool hasDot = false;
    for (size_t i = begin; i < end; ++i) {
        const char16_t c = static_cast<unsigned char>(line[i]);
        hasDot = hasDot || c == u'.';
        name += LowerAscii(c);
    }
    if (!name.empty() && !hasDot) name += u".exe";
    return name;
}

std::string AppListLineFor(const std::u16string& exeName) {
    std::string line;
    bool blank = true;
    for (char16_t c : exeName) {
        if (IsControlUnit(c) || c > 0xFF) return std::string();
        blank = blank && IsListSpace(c);
        line += static_cast<char>(c);
    }
    if (blank || line.size() > kAppListMaxLineChars) return std::string();
    return line + "\n";
}

AppListScanner::AppListScanner(std::u16string exeNameLower) : exeName_(std::move(exeNameLower)) {
    line_.reserve(kAppListMaxLineChars);
}

bool AppListScanner::Feed(const char* bytes, size_t count) {
    for (size_t i = 0; i < count && !matched_ && !cutShort_ && !finished_; ++i) {
        if (bytes[i] == '\n') {
            EndLine();
        } else if (line_.size() == kAppListMaxLineChars) {
            // The line does not fit the reader's line buffer: that line and the rest are not read.
            cutShort_ = true;
            line_.clear();
        } else {
            line_ += bytes[i];
        }
    }
    return !matched_ && !cutShort_ && !finished_;
}

void AppListScanner::Finish() {
    if (matched_ || cutShort_ || finished_) return;
    if (!line_.empty()) EndLine();
    finished_ = true;
}

void AppListScanner::EndLine() {
    ++lines_;
    const std::u16string name = NormalizeAppListLine(line_);
    line_.clear();
    if (!name.empty() && name == exeName_) matched_ = true;
}

namespace {

AppListFileResult ScanList(AppListSource& source, const std::u16string& path, const std::u16string& exeNameLower) {
    AppListFileResult result;
    AppListScanner scanner(exeNameLower);
    if (path.empty() || !source.Scan(path, scanner)) {
        result.state = AppListFileState::Absent;
        return result;
    }
    result.state = scanner.CutShort() ? AppListFileState::CutShort : AppListFileState::Read;
    result.matched = scanner.Matched();
    result.lines = scanner.Lines();
    return result;
}

}  // namespace

AppListDecision DecideAppLists(AppListSource& source, const AppListPaths& paths, const std::u16string& exeNameLower) {
    AppListDecision decision;
    decision.white = ScanList(source, paths.white, exeNameLower);
    if (decision.white.state != AppListFileState::Absent && !decision.white.matched) {
        decision.allowed = false;
        return decision;
    }
    decision.black = ScanList(source, paths.black, exeNameLower);
    if (decision.black.state != AppListFileState::Absent && decision.black.matched) decision.allowed = false;
    return decision;
}

}  // namespace pl
