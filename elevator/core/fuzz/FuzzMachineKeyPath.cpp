// Feeds arbitrary UTF-16 paths to the machine-key rule and checks that whatever it accepts lies under
// "SOFTWARE\Penlark" with no empty, "." or ".." segment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "elevator/core/MachineKeyPath.h"

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool StartsWithProductKey(const std::u16string& path) {
    const std::u16string key = u"software\\penlark";
    if (path.size() < key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        if (Lower(path[i]) != key[i]) return false;
    }
    return path.size() == key.size() || path[key.size()] == u'\\';
}

bool HasBadSegment(const std::u16string& path) {
    const std::u16string wrapped = u"\\" + path + u"\\";
    return wrapped.find(u"\\\\") != std::u16string::npos || wrapped.find(u"\\.\\") != std::u16string::npos ||
           wrapped.find(u"\\..\\") != std::u16string::npos || path.find(u'\0') != std::u16string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string path;
    for (size_t i = 0; i + 1 < size; i += 2) path += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (pl::IsProductMachineKeyPath(path) && (!StartsWithProductKey(path) || HasBadSegment(path))) std::abort();
    return 0;
}
