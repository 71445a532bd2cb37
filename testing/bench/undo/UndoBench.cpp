// One phrase change (UpdatePhraseText), its undo and its redo, over a checked text of about 3000
// characters with a phrase on every second word (about 300 phrases), in the stand-in editor over the
// in-memory document.
//
// Prints, per operation, the median, fastest and slowest time of the rounds, split into the engine's
// own work (the undo model and the editor's page model) and the page's (the page functions the engine
// calls: reading its plain text and its gaps, writing words, gaps and margins, which the stand-in page
// does here and the editor page's script does in the browser), and the node visits and calls into the
// document of one round (the same in every round). Each round starts from a freshly built page, so
// every round times the same work.
//
//   undo_bench [rounds]      (default 21)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/undo/testpage/StandInEditor.h"
#include "testing/bench/BenchFigures.h"

namespace {

using pltest::Median;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// The stand-in editor, with the time its page functions take added up.
class TimedEditor : public pl::StandInEditor {
public:
    using StandInEditor::StandInEditor;
    double pageMs = 0;

    bool GetPlainText(std::u16string& text, bool& isNull) override { return Timed([&] { return StandInEditor::GetPlainText(text, isNull); }); }
    bool GetPageInterWordsText(int32_t after, int32_t before, std::u16string& text) override {
        return Timed([&] { return StandInEditor::GetPageInterWordsText(after, before, text); });
    }
    bool SetWordText(int32_t wordId, const std::u16string& text) override {
        return Timed([&] { return StandInEditor::SetWordText(wordId, text); });
    }
    bool SetInterWordsText(int32_t after, int32_t before, const std::u16string& text) override {
        return Timed([&] { return StandInEditor::SetInterWordsText(after, before, text); });
    }
    bool SetPhraseMarginText(int32_t phraseId, bool isLeading, const std::u16string& text) override {
        return Timed([&] { return StandInEditor::SetPhraseMarginText(phraseId, isLeading, text); });
    }

private:
    template <class Call>
    bool Timed(Call call) {
        const Clock::time_point start = Clock::now();
        const bool result = call();
        pageMs += Since(start);
        return result;
    }
};

// A checked text in the timed editor.
struct Checked {
    explicit Checked(const pl::SampleCheck& check) : page(pl::TextAreaHtml(check.text)), editor(page), model(host) {
        pl::BuildCheckedPage(page, editor.Model(), check);
        pl::FillUndoHost(host, check.words, check.phrases);
        editor.SetWordReport([this](uint32_t id, const char16_t* text, int32_t position) { model.StoreWordData(id, text, position); });
    }
    pl::StandInPage page;
    pl::StandInUndoHost host;
    TimedEditor editor;
    pl::UndoModel model;
};

struct Measure {
    std::vector<double> engineMs, pageMs;
    pl::MemoryDomCallCounts dom;
};

template <class Work>
void Time(Measure& measure, TimedEditor& editor, Work work) {
    const pl::MemoryDomCallCounts before = pl::MemoryDomCalls();
    editor.pageMs = 0;
    const Clock::time_point start = Clock::now();
    work();
    const double total = Since(start);
    measure.engineMs.push_back(total - editor.pageMs);
    measure.pageMs.push_back(editor.pageMs);
    measure.dom.visits = pl::MemoryDomCalls().visits - before.visits;
    measure.dom.calls = pl::MemoryDomCalls().calls - before.calls;
}

void Print(const char* name, const Measure& m) {
    std::printf("  %-16s %10.3f %10.3f %10.3f %10.3f %12llu %12llu\n", name, Median(m.engineMs),
                *std::min_element(m.engineMs.begin(), m.engineMs.end()), *std::max_element(m.engineMs.begin(), m.engineMs.end()),
                Median(m.pageMs), static_cast<unsigned long long>(m.dom.visits), static_cast<unsigned long long>(m.dom.calls));
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const pl::SampleCheck check = pl::MakeSampleCheck(3000);
    // A phrase in the middle of the text, changed into two words.
    const pl::SamplePhrase& phrase = check.phrases[check.phrases.size() / 2];
    Measure change, undo, redo;
    bool ok = true;
    for (int r = 0; r < rounds; ++r) {
        Checked checked(check);
        pl::StandInPage& page = checked.page;
        const std::u16string before = page.GetPlainText();
        bool changed = false;
        Time(change, checked.editor, [&] { changed = checked.model.OnUpdatePhraseText(&checked.editor, u"quiet ships", phrase.id); });
        const std::u16string after = page.GetPlainText();
        Time(undo, checked.editor, [&] { checked.model.Undo(&checked.editor); });
        ok = ok && changed && page.GetPlainText() == before;
        Time(redo, checked.editor, [&] { checked.model.Redo(&checked.editor); });
        ok = ok && page.GetPlainText() == after;
    }
    std::printf("text of %zu characters, %zu words, %zu phrases; phrase #%d '%s' changed to two words; %d rounds\n",
                check.text.size(), check.words.size(), check.phrases.size(), phrase.id,
                pl::Utf16ToUtf8(phrase.text).c_str(), rounds);
    std::printf("  %-16s %10s %10s %10s %10s %12s %12s\n", "operation", "engine ms", "min ms", "max ms", "page ms",
                "node visits", "DOM calls");
    Print("UpdatePhraseText", change);
    Print("Undo", undo);
    Print("Redo", redo);
    if (!ok) std::printf("  WARNING: the change, its undo or its redo did not give the expected text\n");
    return ok ? 0 : 1;
}
