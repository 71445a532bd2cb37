// The boundary guard: what the body returns passes through, every kind of escaping exception becomes the
// failure result with the report the caller asked for, and nothing, not even a failing report, leaves it.
#include "common/core/BoundaryGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pl {
namespace {

struct Reported {
    std::string what;
    bool outOfMemory;
};

TEST(BoundaryGuard, TheBodysResultPassesThroughWithoutAReport) {
    std::vector<Reported> reports;
    const int result = GuardBoundary(
        -1, [] { return 42; },
        [&](const EscapedException& e) {
            reports.push_back({e.what, e.outOfMemory});
        });
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(GuardBoundary(-1, [] { return 7; }), 7);
}

TEST(BoundaryGuard, EveryEscapingExceptionGivesTheFailureResultAndOneReport) {
    struct Case {
        const char* name;
        void (*thrower)();
        const char* what;
        bool outOfMemory;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, std::bad_alloc().what(), true},
        {"a standard exception", [] { throw std::runtime_error("broken"); }, "broken", false},
        {"anything else", [] { throw 5; }, "unknown exception", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Reported> reports;
        const int result = GuardBoundary(
            -1,
            [&]() -> int {
                c.thrower();
                return 0;
            },
            [&](const EscapedException& e) {
                reports.push_back({e.what, e.outOfMemory});
            });
        EXPECT_EQ(result, -1);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].what, c.what);
        EXPECT_EQ(reports[0].outOfMemory, c.outOfMemory);
        EXPECT_EQ(GuardBoundary(-2,
                                [&]() -> int {
                                    c.thrower();
                                    return 0;
                                }),
                  -2);
    }
}

TEST(BoundaryGuard, AReportThatThrowsIsDropped) {
    const bool result = GuardBoundary(
        false, []() -> bool { throw std::runtime_error("first"); },
        [](const EscapedException&) { throw std::logic_error("second"); });
    EXPECT_FALSE(result);
}

}  // namespace
}  // namespace pl
