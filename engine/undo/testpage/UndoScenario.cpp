#include "engine/undo/testpage/UndoScenario.h"

#include "engine/core/CharClass.h"
#include "engine/pagemodel/ElementIds.h"

namespace pl {

namespace {

std::string Narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

std::string Quote(const std::u16string& text) { return "'" + Narrow(text) + "'"; }

}  // namespace

UndoScenario::UndoScenario(const SampleCheck& check) : check_(check), editor_(check) {
    texts_.push_back(editor_.page.GetPlainText());
}

std::string UndoScenario::CheckWords() const {
    const std::map<std::u16string, size_t> counts = editor_.page.CountAllIds();
    const std::map<std::u16string, std::u16string> texts = editor_.page.WordTexts();
    for (const SampleWord& word : check_.words) {
        const std::u16string id = MakeWordElementId(word.id);
        const auto found = counts.find(id);
        const size_t count = found == counts.end() ? 0 : found->second;
        if (count != 1) return Narrow(id) + " is in the page " + std::to_string(count) + " times";
        const bool cleared = editor_.model.Cleared().count(static_cast<uint32_t>(word.id)) != 0;
        const std::u16string text = texts.count(id) ? texts.at(id) : std::u16string();
        if (cleared != text.empty()) {
            return Narrow(id) + (cleared ? " is cleared but holds " : " is not cleared but is empty") +
                   (cleared ? Quote(text) : std::string());
        }
    }
    return std::string();
}

std::string UndoScenario::Change(size_t phraseIndex, const std::u16string& newText) {
    const SamplePhrase& phrase = check_.phrases[phraseIndex % check_.phrases.size()];
    const std::u16string element = MakePhraseElementId(phrase.id);
    std::u16string before, inside, after;
    if (!editor_.page.SplitAround(element, before, inside, after)) return Narrow(element) + " is not in the page";
    const std::u16string wanted = TrimWhitespace(newText);
    const bool changed = editor_.model.OnUpdatePhraseText(&editor_.editor, newText, phrase.id);
    const std::u16string text = editor_.page.GetPlainText();
    if (!changed) {
        // Only an empty text is refused, and a refusal writes nothing.
        if (!wanted.empty()) return "the change of " + Narrow(element) + " to " + Quote(newText) + " failed";
        if (text != texts_[at_]) return "a refused change altered the page";
        return CheckWords();
    }
    if (text != before + wanted + after) {
        return "the change of " + Narrow(element) + " from " + Quote(inside) + " to " + Quote(wanted) + " gave " +
               Quote(text) + ", not " + Quote(before + wanted + after);
    }
    ++changes_;
    texts_.resize(at_ + 1);
    texts_.push_back(text);
    ++at_;
    if (!editor_.editor.undoEnabled || editor_.editor.redoEnabled) return "the buttons do not show one change to undo";
    return CheckWords();
}

std::string UndoScenario::Undo() {
    editor_.model.Undo(&editor_.editor);
    if (at_ > 0) --at_;
    const std::u16string text = editor_.page.GetPlainText();
    if (text != texts_[at_]) return "undo gave " + Quote(text) + ", not " + Quote(texts_[at_]);
    if (editor_.editor.undoEnabled != (at_ > 0)) return "the undo button is wrong after an undo";
    return CheckWords();
}

std::string UndoScenario::Redo() {
    editor_.model.Redo(&editor_.editor);
    if (at_ + 1 < texts_.size()) ++at_;
    const std::u16string text = editor_.page.GetPlainText();
    if (text != texts_[at_]) return "redo gave " + Quote(text) + ", not " + Quote(texts_[at_]);
    if (editor_.editor.redoEnabled != (at_ + 1 < texts_.size())) return "the redo button is wrong after a redo";
    return CheckWords();
}

std::string UndoScenario::UndoAll() {
    while (at_ > 0) {
        const std::string failure = Undo();
        if (!failure.empty()) return failure;
    }
    if (editor_.page.GetPlainText() != check_.text) return "undoing everything did not give back the checked text";
    if (!editor_.model.Cleared().empty()) return "cleared words are left after undoing everything";
    return CheckWords();
}

std::u16string MakePhraseText(uint32_t seed) {
    static const char16_t* const kWords[] = {u"ship", u"a", u"Sea", u"to", u"x&y", u"<b>", u"blue", u"quietly"};
    const size_t vocabulary = sizeof(kWords) / sizeof(kWords[0]);
    std::u16string text;
    const uint32_t count = 1 + seed % 3;
    seed /= 3;
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0) text += (seed & 1) ? u", " : u" ";
        seed >>= 1;
        text += kWords[seed % vocabulary];
        seed /= static_cast<uint32_t>(vocabulary);
    }
    if (seed & 1) text += u".";
    if (seed & 2) text = u" " + text + u"  ";
    return text;
}

}  // namespace pl
