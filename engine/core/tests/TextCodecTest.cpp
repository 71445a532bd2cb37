#include "engine/core/TextCodec.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(TextCodec, AnswerIsTakenUpToItsFirstNul) {
    const char bytes[] = {'t', '\n', '\xE9', '\0', 'x'};
    EXPECT_EQ(DecodeAnsiAnswer(bytes, sizeof bytes, FixedAnsiCodePage()), u"t\n\u00E9");
    EXPECT_EQ(DecodeAnsiAnswer(bytes, 2, FixedAnsiCodePage()), u"t\n");
    EXPECT_EQ(DecodeAnsiAnswer(nullptr, 4, FixedAnsiCodePage()), u"");
}

}  // namespace
}  // namespace pl
