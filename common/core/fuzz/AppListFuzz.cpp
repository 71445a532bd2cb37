// The application lists are text files anyone can edit (and the resident program appends to one): the
// scanner must read any bytes safely, in one pass, and give the same answer however the file's reads
// are cut into pieces.
//
// The input's first byte chooses the piece size (1 to 256), the second the executable name's length
// (taken from the start of the file's bytes, lower-cased and with ".exe" when it has no dot, as the
// list would normalise it); the rest is the file.
#include "common/core/AppLists.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Outcome {
    bool matched;
    bool cutShort;
    size_t lines;
};

Outcome Scan(const std::string& file, const std::u16string& name, size_t piece) {
    pl::AppListScanner scanner(name);
    for (size_t at = 0; at < file.size(); at += piece) {
        if (!scanner.Feed(file.data() + at, std::min(piece, file.size() - at))) break;
    }
    scanner.Finish();
    scanner.Finish();  // a second end changes nothing
    return {scanner.Matched(), scanner.CutShort(), scanner.Lines()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t piece = static_cast<size_t>(data[0]) + 1;
    const std::string file(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::u16string name = pl::NormalizeAppListLine(file.substr(0, std::min<size_t>(data[1], file.size())));

    const Outcome whole = Scan(file, name, file.size() + 1);
    const Outcome pieces = Scan(file, name, piece);
    Check(whole.matched == pieces.matched && whole.cutShort == pieces.cutShort && whole.lines == pieces.lines);
    Check(!(whole.matched && whole.cutShort));
    Check(whole.lines <= static_cast<size_t>(std::count(file.begin(), file.end(), '\n')) + 1);

    // Every normalised name is what a line written for it reads back as.
    const std::string line = pl::AppListLineFor(name);
    if (!line.empty()) Check(Scan(line, pl::NormalizeAppListLine(line.substr(0, line.size() - 1)), 3).matched);
    return 0;
}
