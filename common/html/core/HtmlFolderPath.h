#pragma once
// Which addresses are the system's own pages: "file:" URLs whose path lies inside the html folder.
//
// Both the URL and the folder are brought to one canonical form before they are compared, so a page
// cannot pass for one of ours by spelling a path differently: %-escapes are decoded, "/" and "\" are
// the same, "." and ".." are resolved, letters are compared without regard to case, and the folder is
// compared segment by segment ("english2" does not lie inside "english"). Whatever Windows might read
// in another way than this code (an escape of a non-ASCII byte, a segment ending in a dot or a blank,
// a stream name, wildcard characters, a ".." above the root) makes the path no page of ours.

#include <optional>
#include <string>
#include <vector>

namespace pl {

struct CanonicalPath {
    std::u16string root;                  // "C:" or the UNC "\\server\share", letters folded
    std::vector<std::u16string> segments;  // folded, no "." or ".." left
};

// A "file:" URL (file:///C:/a/b.html, file://C:\a\b.html, file://server/share/x.html, file:C:/...);
// its query and fragment are not part of the path. Empty for anything else.
std::optional<CanonicalPath> CanonicalPathFromFileUrl(const std::u16string& url);

// A Windows path: a drive path or a UNC path ("C:\Program Files\.\html\english\").
std::optional<CanonicalPath> CanonicalPathFromWindowsPath(const std::u16string& path);

// True when the URL names a file below the folder (not the folder itself). An empty or unusable folder
// contains nothing.
bool IsFileUrlInsideFolder(const std::u16string& url, const std::u16string& folder);

// The same for a Windows path (a browser may report a local page by its path).
bool IsWindowsPathInsideFolder(const std::u16string& path, const std::u16string& folder);

// "about:blank", without regard to case.
bool IsAboutBlank(const std::u16string& url);

}  // namespace pl
