// One application-list decision against a white list and a black list of 1000 names each (about 14 KB
// apiece, CRLF lines with blanks around the names, as a hand-edited file has), fed in 4 KB reads as a
// file is. Three cases: the name is the white list's last line and not on the black list (both files
// read whole), the name is missing from the white list (the white list read whole, the black not read),
// and the name is the black list's first line.
//
// Prints, per case, the median, fastest and slowest time of one decision over the rounds, and the
// throughput in megabytes of list per second for the median.
//
//   app_list_bench [rounds]      (default 201)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/core/AppLists.h"

namespace {

using Clock = std::chrono::steady_clock;

class MemorySource : public pl::AppListSource {
public:
    std::map<std::u16string, std::string> files;
    size_t bytesRead = 0;

    bool Scan(const std::u16string& path, pl::AppListScanner& scanner) override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        const std::string& bytes = it->second;
        const size_t piece = 4096;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            const size_t count = std::min(piece, bytes.size() - at);
            bytesRead += count;
            if (!scanner.Feed(bytes.data() + at, count)) return true;
        }
        scanner.Finish();
        return true;
    }
};

std::string List(const char* prefix, int count, const std::string& first, const std::string& last) {
    std::string file;
    if (!first.empty()) file += first + "\r\n";
    for (int i = 0; i < count; ++i) file += "  " + std::string(prefix) + std::to_string(i) + ".EXE \r\n";
    if (!last.empty()) file += last + "\r\n";
    return file;
}

void Run(const char* label, MemorySource& source, const std::u16string& exe, int rounds, bool expected) {
    std::vector<double> times;
    size_t bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        source.bytesRead = 0;
        const Clock::time_point start = Clock::now();
        const pl::AppListDecision decision = pl::DecideAppLists(source, {u"W", u"B"}, exe);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        bytes = source.bytesRead;
        if (decision.allowed != expected) {
            std::fprintf(stderr, "%s: wrong decision\n", label);
            std::exit(1);
        }
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%-34s median %8.1f us  fastest %8.1f us  slowest %8.1f us  %6zu bytes read  %7.1f MB/s\n", label,
                median, times.front(), times.back(), bytes, bytes / median);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 201;
    std::printf("application lists of 1000 names, %d rounds\n", rounds);

    MemorySource last;
    last.files[u"W"] = List("editor", 999, "", "  Notepad  ");
    last.files[u"B"] = List("tool", 1000, "", "");
    Run("admitted: white last, black whole", last, u"notepad.exe", rounds, true);

    MemorySource missing;
    missing.files[u"W"] = List("editor", 1000, "", "");
    missing.files[u"B"] = List("tool", 1000, "", "");
    Run("refused: not on the white list", missing, u"notepad.exe", rounds, false);

    MemorySource black;
    black.files[u"B"] = List("tool", 999, "notepad", "");
    Run("refused: black list's first line", black, u"notepad.exe", rounds, false);
    return 0;
}
