// A failing check inside a helper names the line of the test that called the helper.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "testing/support/Here.h"

namespace {

void ExpectPositive_(pltest::Here here, int value) {
    PL_TRACE_HERE(here);
    EXPECT_GT(value, 0);
}
#define ExpectPositive(...) ExpectPositive_(PL_HERE, __VA_ARGS__)

std::string CallerLine(int line) { return std::string("HereTest.cpp:") + std::to_string(line) + ": called from here"; }

TEST(Here, AFailureInsideAHelperCarriesTheCallersLine) {
    EXPECT_NONFATAL_FAILURE(ExpectPositive(-1), CallerLine(__LINE__));
    ExpectPositive(1);  // and a passing one reports nothing
}

}  // namespace
