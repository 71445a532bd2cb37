#pragma once
// The golden HTML logs of tests/golden, compiled into the test program.

#include <string>

namespace pl {

// The bytes of the golden page with that file name; empty when there is none.
std::string GoldenPage(const std::string& name);

}  // namespace pl
