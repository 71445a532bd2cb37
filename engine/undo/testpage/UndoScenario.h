#pragma once
// Phrase changes, undos and redos over a checked text in the stand-in editor, each checked against what
// must hold whatever came before it:
//   - every word id of the check is in the page exactly once, and a word holds text exactly when it is
//     not among the cleared words;
//   - a change leaves the page's text as it was outside the phrase, with the new text inside it;
//   - an undo gives back the text the page had before the change it undoes, a redo the text after it;
//   - undoing everything gives back the checked text exactly.
// The property test and the fuzz target drive it; a step answers what broke, or nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/undo/testpage/StandInEditor.h"

namespace pl {

class UndoScenario {
public:
    explicit UndoScenario(const SampleCheck& check);

    // The phrase of the check at that index (modulo their number) takes the text.
    std::string Change(size_t phraseIndex, const std::u16string& newText);
    std::string Undo();
    std::string Redo();
    std::string UndoAll();

    CheckedEditor& Editor() { return editor_; }
    size_t Changes() const { return changes_; }

private:
    std::string CheckWords() const;

    SampleCheck check_;
    CheckedEditor editor_;
    std::vector<std::u16string> texts_;  // the page's text after 0, 1, 2 ... of the recorded changes
    size_t at_ = 0;                      // how many of them are applied
    size_t changes_ = 0;
};

// A new phrase text from a few numbers: one to three words of a small vocabulary (with characters the
// page must keep as text), joined by spaces or commas, sometimes with surrounding blanks or a full stop.
std::u16string MakePhraseText(uint32_t seed);

}  // namespace pl
