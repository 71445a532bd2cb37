#include "elevator/core/MachineKeyPath.h"

#include <cstddef>

namespace pl {
namespace {

const char16_t kSeparator = u'\\';
// The product's machine key, segment by segment, in lower case.
const char16_t* const kProductKeySegments[] = {u"software", u"penlark"};
const size_t kProductKeyDepth = sizeof kProductKeySegments / sizeof kProductKeySegments[0];

char16_t FoldAsciiCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SegmentEquals(const std::u16string& path, size_t begin, size_t end, const char16_t* lowerWord) {
    size_t i = begin;
    for (; i < end && *lowerWord; ++i, ++lowerWord) {
        if (FoldAsciiCase(path[i]) != *lowerWord) return false;
    }
    return i == end && *lowerWord == 0;
}

bool IsDotSegment(const std::u16string& path, size_t begin, size_t end) {
    const size_t length = end - begin;
    if (length == 1) return path[begin] == u'.';
    return length == 2 && path[begin] == u'.' && path[begin + 1] == u'.';
}

}  // namespace

bool IsProductMachineKeyPath(const std::u16string& path) {
    if (path.find(u'\0') != std::u16string::npos) return false;
    size_t depth = 0;
    size_t begin = 0;
    for (;;) {
        size_t end = path.find(kSeparator, begin);
        if (end == std::u16string::npos) end = path.size();
        if (end == begin || IsDotSegment(path, begin, end)) return false;
        if (depth < kProductKeyDepth && !SegmentEquals(path, begin, end, kProductKeySegments[depth])) return false;
        ++depth;
        if (end == path.size()) break;
        begin = end + 1;
    }
    return depth >= kProductKeyDepth;
}

}  // namespace pl
