// Phrase changes, undos and redos taken from the input, over a checked text of the input's choosing:
// every step must keep what UndoScenario checks, and undoing everything must give back the checked text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/undo/testpage/UndoScenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pl;
    if (size < 2 || size > 512) return 0;
    UndoScenario scenario(MakeSampleCheck(20 + data[0] * 4u));
    for (size_t at = 1; at + 2 < size; at += 3) {
        const uint32_t seed = static_cast<uint32_t>(data[at + 1]) | static_cast<uint32_t>(data[at + 2]) << 8;
        std::string failure;
        switch (data[at] % 4) {
        case 0:
            failure = scenario.Undo();
            break;
        case 1:
            failure = scenario.Redo();
            break;
        default:
            failure = scenario.Change(data[at] / 4u, MakePhraseText(seed));
            break;
        }
        if (!failure.empty()) {
            fprintf(stderr, "step %zu: %s\n", at / 3, failure.c_str());
            __builtin_trap();
        }
    }
    const std::string failure = scenario.UndoAll();
    if (!failure.empty()) {
        fprintf(stderr, "undoing everything: %s\n", failure.c_str());
        __builtin_trap();
    }
    return 0;
}
