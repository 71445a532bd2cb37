#pragma once
// Which machine-registry keys the elevated writer may touch. An elevated writer that accepted any path
// would hand every caller administrator rights over the whole machine registry; it serves only the
// product's own key "SOFTWARE\Penlark" and the keys below it.

#include <string>

namespace pl {

// True when path names "SOFTWARE\Penlark" or a key below it, in canonical form: segments separated by
// single backslashes, none of them empty, "." or "..", and no NUL anywhere. The first two segments are
// compared without regard to ASCII case, as the registry compares them; "SOFTWARE\PenlarkX" is
// another key and is refused.
bool IsProductMachineKeyPath(const std::u16string& path);

}  // namespace pl
