// Feeds arbitrary page markup to the page model: reading it back, caching word and phrase positions,
// walking to positions taken from the input and editing enrichment lists must neither crash nor break
// the model's own invariants. Between two selections the stand-in page wraps what was selected, and the
// walk must still select exactly what a walk from the text area's start selects.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/pagemodel/EditorPageModel.h"
#include "engine/pagemodel/EnrichmentList.h"
#include "engine/pagemodel/PageModelReport.h"
#include "engine/pagemodel/testdom/MemoryDom.h"
#include "engine/pagemodel/testdom/PageStandIn.h"

namespace {
void Check(bool condition) {
    if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pl;
    if (size > 8192) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryDocument document(u"<div id=\"plArea\">" + Utf8ToUtf16(bytes) + u"</div>");
    auto area = document.FindById(u"plArea");
    if (!area) return 0;  // the input closed the text area early and reopened another one

    std::u16string text = ReadPlainText(area, true);
    SilentPageModelReporter reporter;
    EditorPageModel model(&reporter);
    model.InitializeText(text);
    int32_t length = static_cast<int32_t>(text.size());
    WalkFromStart reference;
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
        int32_t start = data[i] % (length + 2);
        int32_t count = data[i + 1] % 16;
        PageMarkCall call = model.AssignIdToWord(area, std::u16string(count, u'x'), static_cast<int32_t>(i / 2 + 1), start);
        Check(call.range.start.Compare(call.range.end) <= 0 || !call.range.complete);
        TextBetween(call.range.start, call.range.end);
        PageTextRange expected = reference.Select(area, start, start + count);
        Check(expected.start.Compare(call.range.start) == 0 && expected.end.Compare(call.range.end) == 0);
        Check(expected.complete == call.range.complete);
        if (data[i + 1] & 0x80) {
            WrapInSpan(call.range.start, call.range.end, call.elementId);
            // The page never changes its text; a wrap that does (a paragraph that no longer starts the
            // text area gains its line break) ends the comparison.
            if (ReadPlainText(area, true) != text) break;
        }
    }
    text = ReadPlainText(area, true);
    length = static_cast<int32_t>(text.size());
    model.CachePositions(area, &text);
    for (const EditorWordEntry& word : model.Words()) Check(word.startPosition >= 0 && word.startPosition <= length);
    for (const EditorPhraseEntry& phrase : model.Phrases()) Check(phrase.startPosition >= 0 && phrase.startPosition <= length);
    model.GetWordPos(size);
    PhraseLookup phrase = model.FindPhrase(1024, true);
    model.SetPhraseMarginText(1024, false, u"..");
    if (phrase.found) Check(phrase.position <= length);

    AddEnrichmentWord(document, u"pl1024", u"w");
    DeleteEnrichmentWord(document, u"pl1024enrich1");
    CollectEnrichmentWords(document, u"pl1024");
    GetElementText(area);
    return 0;
}
