#pragma once
// Helpers that check things report the line of the test that called them: a failure inside a helper
// shared by ten tests otherwise names only the helper's own line. The helper takes where it was called
// from and puts it on GoogleTest's trace for its whole body; a macro of the helper's name passes the
// caller's line, so that the calls read as before:
//
//     void ExpectAnswer_(pltest::Here here, const Report& report) {
//         PL_TRACE_HERE(here);
//         EXPECT_EQ(...);
//     }
//     #define ExpectAnswer(...) ExpectAnswer_(PL_HERE, __VA_ARGS__)

#include <gtest/gtest.h>

namespace pltest {

struct Here {
    const char* file;
    int line;
};

}  // namespace pltest

#define PL_HERE (::pltest::Here{__FILE__, __LINE__})
#define PL_TRACE_HERE(here) const ::testing::ScopedTrace pl_trace_here_((here).file, (here).line, "called from here")
