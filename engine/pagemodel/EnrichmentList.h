#pragma once
// Enrichment words the user adds to a phrase. They live in a list element standing directly before the
// phrase element (phrase id + "enrich", e.g. pl1024enrich), one span per word numbered from 1
// (pl1024enrich1, pl1024enrich2, ...), joined as "A, B and C" and followed by "&nbsp".

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/pagemodel/PageDom.h"

namespace pl {

std::u16string MakeEnrichmentListId(const std::u16string& phraseElementId);
std::u16string MakeEnrichmentSpan(const std::u16string& listId, int32_t index, const std::u16string& text);
// The html of a whole list for these words (empty for none).
std::u16string MakeEnrichmentListHtml(const std::u16string& listId, const std::vector<std::u16string>& words);

// Appends a word to the phrase's list, creating the list before the phrase element when it has none.
// False (and nothing changed) when there is no phrase element.
bool AddEnrichmentWord(PageDocument& document, const std::u16string& phraseElementId, const std::u16string& word);
// Removes the clicked enrichment word (an id such as pl1024enrich3) and renumbers the ones after it.
// False (and nothing changed) when the word or its list is missing.
bool DeleteEnrichmentWord(PageDocument& document, const std::u16string& enrichWordId);

// The words already added for the phrase (or enrichment word) named by linkPhraseId.
std::vector<std::u16string> CollectEnrichmentWords(PageDocument& document, const std::u16string& linkPhraseId);
// Indexes of the offered options to keep: all of them when nothing was added, else those whose text is
// none of the added words.
std::vector<size_t> FilterEnrichmentOptions(const std::vector<std::u16string>& options,
                                            const std::vector<std::u16string>& added);

// The innerText of pl<phraseId>enrich<index>; empty when there is no such element.
std::u16string GetEnrichWordByIndex(PageDocument& document, int32_t phraseId, int32_t index);

}  // namespace pl
