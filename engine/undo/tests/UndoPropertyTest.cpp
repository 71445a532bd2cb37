// Any sequence of phrase changes, undos and redos over a checked text keeps every word id in the page
// exactly once, gives each step the text it must give, and undoing everything gives back the checked
// text exactly (UndoScenario checks each step). The sequences come from a fixed generator, so a
// failure names its seed and step and happens again on every run.
#include <gtest/gtest.h>

#include "engine/undo/testpage/UndoScenario.h"

namespace pl {
namespace {

class Numbers {
public:
    explicit Numbers(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    uint32_t state_;
};

TEST(UndoProperty, AnySequenceOfChangesUndosAndRedosKeepsTheWordsAndGivesBackTheText) {
    size_t changes = 0;
    for (uint32_t seed = 1; seed <= 80; ++seed) {
        Numbers numbers(seed);
        // Texts of 80 to 400 characters; few phrases, so that the same phrase changes again and again.
        UndoScenario scenario(MakeSampleCheck(80 + seed * 37 % 320));
        for (int step = 0; step < 30; ++step) {
            const uint32_t pick = numbers.Next();
            std::string failure;
            switch (pick % 8) {
            case 0:
            case 1:
                failure = scenario.Undo();
                break;
            case 2:
                failure = scenario.Redo();
                break;
            default:
                failure = scenario.Change(numbers.Next() % 6, MakePhraseText(numbers.Next()));
                break;
            }
            ASSERT_EQ("", failure) << "seed " << seed << ", step " << step;
        }
        ASSERT_EQ("", scenario.UndoAll()) << "seed " << seed;
        changes += scenario.Changes();
    }
    EXPECT_GT(changes, 700u);  // the sequences did change phrases
}

}  // namespace
}  // namespace pl
