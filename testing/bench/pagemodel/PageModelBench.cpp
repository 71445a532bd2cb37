// The editor's page work for one whole check, over the in-memory document: assigning ids to every word,
// highlighting every phrase, then the position and text reads that follow (the word and phrase caches,
// every word's and phrase's position, the text area's plain text). Between two calls of a walk the page
// wraps what it was handed, as the real page does, so the walk meets changed markup every time.
//
// Prints, per text length, the node visits and calls into the document (the same in every round) and
// the time of the page model's own work (the stand-in page's edits are not timed): median, fastest and
// slowest of the rounds. Over the browser's document every call is several COM calls, so the counts
// say more about the real cost than the time does.
//
//   pagemodel_bench [rounds]      (default 7)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/pagemodel/EditorPageModel.h"
#include "engine/pagemodel/ElementIds.h"
#include "engine/pagemodel/PageModelReport.h"
#include "engine/pagemodel/testdom/MemoryDom.h"
#include "engine/pagemodel/testdom/PageStandIn.h"
#include "testing/bench/BenchFigures.h"

namespace {

using pltest::Median;

using Clock = std::chrono::steady_clock;

class CountingReporter : public pl::PageModelReporter {
public:
    void Log(int, const std::u16string&) override { ++reports; }
    void ShowScriptError(const std::u16string&, const std::u16string&) override {}
    int reports = 0;
};

// One phase of the check: its time and what it asked of the document.
struct Phase {
    double milliseconds = 0;
    uint64_t visits = 0;
    uint64_t calls = 0;
};

// Measures the page model's work only: Run() adds to the phase, the stand-in's edits stay outside.
class PhaseMeter {
public:
    explicit PhaseMeter(Phase& phase) : phase_(phase) {}
    template <class Work>
    auto Run(Work work) {
        const pl::MemoryDomCallCounts before = pl::MemoryDomCalls();
        const Clock::time_point start = Clock::now();
        struct Add {
            Phase& phase;
            pl::MemoryDomCallCounts before;
            Clock::time_point start;
            ~Add() {
                phase.milliseconds += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                phase.visits += pl::MemoryDomCalls().visits - before.visits;
                phase.calls += pl::MemoryDomCalls().calls - before.calls;
            }
        } add{phase_, before, start};
        return work();
    }

private:
    Phase& phase_;
};

enum { kWords, kPhrases, kReads, kPhaseCount };
const char* const kPhaseNames[kPhaseCount] = {"words", "phrases", "reads"};

struct Round {
    Phase phases[kPhaseCount];
    int reports = 0;
    bool complete = true;
};

Round RunCheck(const pl::SampleCheck& check) {
    Round round;
    pl::MemoryDocument document(u"<div id=\"plArea\">" + pl::TextAreaHtml(check.text) + u"</div>");
    const pl::PageNodePtr area = document.FindById(u"plArea");
    CountingReporter reporter;
    pl::EditorPageModel model(&reporter);

    PhaseMeter words(round.phases[kWords]);
    words.Run([&] { return model.InitializeText(check.text); });
    for (const pl::SampleWord& word : check.words) {
        const pl::PageMarkCall call = words.Run([&] { return model.AssignIdToWord(area, word.text, word.id, word.start); });
        round.complete = round.complete && call.range.complete;
        pl::WrapInSpan(call.range.start, call.range.end, call.elementId);
    }

    PhaseMeter phrases(round.phases[kPhrases]);
    phrases.Run([&] { model.CheckTextDone(); return 0; });
    for (const pl::SamplePhrase& phrase : check.phrases) {
        const pl::PageMarkCall call =
            phrases.Run([&] { return model.HighlightPhrase(area, phrase.text, phrase.id, phrase.colour, phrase.start); });
        round.complete = round.complete && call.range.complete;
        pl::WrapInSpan(call.range.start, call.range.end, call.elementId);
    }
    phrases.Run([&] { model.HighlightPhrasesDone(); return 0; });

    PhaseMeter reads(round.phases[kReads]);
    reads.Run([&] {
        model.CachePositions(area, &check.text);
        int64_t sum = 0;
        for (const pl::SampleWord& word : check.words) sum += model.GetWordPos(static_cast<uint32_t>(word.id));
        for (const pl::SamplePhrase& phrase : check.phrases) sum += model.FindPhrase(static_cast<uint32_t>(phrase.id), false).position;
        return sum + static_cast<int64_t>(pl::GetElementText(area).size());
    });
    round.reports = reporter.reports;
    return round;
}

void Report(size_t characters, int rounds) {
    const pl::SampleCheck check = pl::MakeSampleCheck(characters);
    std::vector<Round> results;
    for (int r = 0; r < rounds; ++r) results.push_back(RunCheck(check));

    std::printf("text of %zu characters, %zu words, %zu phrases, %d rounds\n", check.text.size(), check.words.size(),
                check.phrases.size(), rounds);
    std::printf("  %-8s %12s %12s %11s %11s %11s\n", "phase", "node visits", "DOM calls", "median ms", "min ms", "max ms");
    std::vector<double> totals(results.size(), 0.0);
    uint64_t visits = 0, calls = 0;
    for (int p = 0; p < kPhaseCount; ++p) {
        std::vector<double> times;
        for (size_t r = 0; r < results.size(); ++r) {
            times.push_back(results[r].phases[p].milliseconds);
            totals[r] += results[r].phases[p].milliseconds;
        }
        const Phase& first = results.front().phases[p];
        visits += first.visits;
        calls += first.calls;
        std::printf("  %-8s %12llu %12llu %11.2f %11.2f %11.2f\n", kPhaseNames[p],
                    static_cast<unsigned long long>(first.visits), static_cast<unsigned long long>(first.calls),
                    Median(times), *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
    }
    std::printf("  %-8s %12llu %12llu %11.2f %11.2f %11.2f\n", "total", static_cast<unsigned long long>(visits),
                static_cast<unsigned long long>(calls), Median(totals), *std::min_element(totals.begin(), totals.end()),
                *std::max_element(totals.begin(), totals.end()));
    std::printf("  node visits per character: %.2f\n", static_cast<double>(visits) / static_cast<double>(check.text.size()));
    // A walk that lost its place would show here: every range must be complete and nothing reported.
    if (!results.front().complete || results.front().reports != 0) {
        std::printf("  WARNING: %d reports, ranges %s\n", results.front().reports,
                    results.front().complete ? "complete" : "incomplete");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    for (size_t characters : {3000u, 30000u}) Report(characters, rounds);
    return 0;
}
