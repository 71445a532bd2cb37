// Page addresses reach the security manager from any page the browser shows: whatever the text, the
// test must end, and a URL it calls inside the folder must canonically start with the folder.
#include "common/html/core/HtmlFolderPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string url(reinterpret_cast<const char16_t*>(data), size / 2);
    static const std::u16string kFolder = u"C:\\Penlark\\html\\english\\";
    if (pl::IsFileUrlInsideFolder(url, kFolder)) {
        const std::optional<pl::CanonicalPath> path = pl::CanonicalPathFromFileUrl(url);
        if (!path || path->root != u"c:" || path->segments.size() < 4) abort();
        if (path->segments[0] != u"penlark" || path->segments[1] != u"html" || path->segments[2] != u"english") abort();
        for (const std::u16string& segment : path->segments) {
            if (segment.empty() || segment == u"." || segment == u"..") abort();
        }
    }
    pl::CanonicalPathFromWindowsPath(url);
    pl::IsAboutBlank(url);
    return 0;
}
