#include "engine/core/CheckSession.h"

#include <algorithm>

#include "common/core/LogRecord.h"
#include "engine/core/CharClass.h"
#include "engine/core/ServerFeedback.h"

namespace pl {
namespace {

OptionList* ListForType(CheckedItem& item, uint8_t type) {
    switch (type) {
    case kEntryEnrichment: return &item.enrichment;
    case kEntryThesaurus: return &item.thesaurus;
    case kEntryFifth: return &item.fifth;
    case kEntrySpelling: return &item.spelling;
    case kEntryGrammar: return &item.grammar;
    default: return nullptr;
    }
}

std::vector<std::u16string> OptionTexts(const OptionList& list) {
    std::vector<std::u16string> texts;
    texts.reserve(list.size());
    for (const CheckedOption& option : list) texts.push_back(option.text);
    return texts;
}

bool BeginsWithControlBreak(const std::u16string& text) {
    if (text.empty()) return false;
    const char16_t c = text[0];
    return c == u'\r' || c == u'\n' || c == u'\t' || c == u'\v';
}

// The spaces that stood between two tokens of the text.
int64_t GapBetween(const TextWordRecord& left, const TextWordRecord& right) {
    const int64_t gap = static_cast<int64_t>(right.startPosition) -
                        (static_cast<int64_t>(left.startPosition) + left.length);
    return gap > 0 ? gap : 0;
}

}  // namespace

std::vector<std::u16string> PhraseStatisticEvents(const PhraseCounters& counters) {
    return {u"Grammar:" + DecimalText(counters.grammar), u"Spell:" + DecimalText(counters.spelling),
            u"Enrich:" + DecimalText(counters.thesaurus)};
}

void CheckSession::EntryIndex::Build(const std::vector<SentenceResultEntry>& entries) {
    sorted_.clear();
    sorted_.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) sorted_.emplace_back(entries[i].tokenIndex, i);
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const Slot& a, const Slot& b) { return a.first < b.first; });
}

CheckSession::EntryIndex::Range CheckSession::EntryIndex::Find(int64_t tokenIndex) const {
    if (tokenIndex < INT32_MIN || tokenIndex > INT32_MAX) return Range(sorted_.end(), sorted_.end());
    const int32_t key = static_cast<int32_t>(tokenIndex);
    auto lower = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                                  [](const Slot& s, int32_t k) { return s.first < k; });
    auto upper = std::upper_bound(lower, sorted_.end(), key,
                                  [](int32_t k, const Slot& s) { return k < s.first; });
    return Range(lower, upper);
}

void CheckSession::Reset(bool clearWordIds) {
    counters_ = PhraseCounters();
    tokens_.clear();
    items_.clear();
    SetAnswerEntries({});
    if (clearWordIds) wordIds_.clear();
}

bool CheckSession::PrepareCheckRequest(const std::u16string& text, bool isOriginal, std::u16string& sendText) {
    Reset(isOriginal);
    text_ = text;
    TokenizeText(text, tokens_);
    if (tokens_.empty()) return false;
    phraseIdCounter_ = kFirstPhraseId;
    if (isOriginal) BuildWordIds();
    sendText = BuildSendText(tokens_);
    return true;
}

void CheckSession::SetAnswerEntries(std::vector<SentenceResultEntry> entries) {
    entries_ = std::move(entries);
    entryIndex_.Build(entries_);
}

void CheckSession::SetTokens(TokenList tokens) {
    tokens_ = std::move(tokens);
    items_.clear();
    phraseIdCounter_ = kFirstPhraseId;
}

const SentenceResultEntry* CheckSession::FirstEntryFor(int64_t tokenIndex) const {
    const EntryIndex::Range range = entryIndex_.Find(tokenIndex);
    return range.first == range.second ? nullptr : &entries_[range.first->second];
}

void CheckSession::MergePhraseTokens() {
    // Server tokens not yet passed; blanks are not server tokens and never start or count in a phrase.
    int64_t serverTokensLeft = 0;
    for (const TextWordRecord& token : tokens_) {
        if (IsServerToken(token.text)) ++serverTokensLeft;
    }
    int64_t index = 0;
    for (auto it = tokens_.begin(); it != tokens_.end(); ++it) {
        if (!IsServerToken(it->text)) continue;
        const SentenceResultEntry* entry = FirstEntryFor(index);
        if (entry && entry->tokenCount > serverTokensLeft) {
            // The index no longer advances, so the same entry would stop every later token too.
            return;
        }
        if (entry && entry->tokenCount >= 2) {
            TextWordRecord merged;
            merged.startPosition = it->startPosition;
            merged.flag = it->flag;
            merged.kind = entry->tokenCount;
            merged.text = it->text;
            auto last = it;
            auto next = std::next(it);
            for (int32_t joined = 1; joined < entry->tokenCount; ++next) {
                if (!IsServerToken(next->text)) continue;
                merged.text.append(static_cast<size_t>(GapBetween(*last, *next)), u' ');
                merged.text += next->text;
                last = next;
                ++joined;
            }
            merged.length = static_cast<int32_t>(merged.text.size());
            it = tokens_.erase(it, next);
            it = tokens_.insert(it, std::move(merged));
            serverTokensLeft -= entry->tokenCount;
        } else {
            serverTokensLeft -= 1;
        }
        ++index;
    }
}

void CheckSession::BuildCheckedItems() {
    items_.clear();
    items_.reserve(tokens_.size());
    int32_t index = 0;
    for (const TextWordRecord& token : tokens_) {
        const TokenClass role = ClassifyToken(token.text);
        if (role == TokenClass::Blank) continue;
        if (role == TokenClass::Word) {
            CheckedItem item;
            item.originalText = token.text;
            item.currentText = token.text;
            item.tokenText = token.text;
            item.tokenIndex = index;
            item.phraseId = phraseIdCounter_++;
            item.tokenStart = token.startPosition;
            item.tokenFlag = token.flag;
            item.kind = token.kind;
            const SentenceResultEntry* first = FirstEntryFor(index);
            item.languageType = first ? first->languageType : 0;
            FillItemOptions(index, item);
            items_.push_back(std::move(item));
        }
        ++index;
    }
}

void CheckSession::FillItemOptions(int32_t tokenIndex, CheckedItem& item) const {
    const EntryIndex::Range range = entryIndex_.Find(tokenIndex);
    for (auto slot = range.first; slot != range.second; ++slot) {
        const SentenceResultEntry& entry = entries_[slot->second];
        OptionList* list = ListForType(item, entry.entryType);
        if (!list) continue;
        item.lastLanguageType = entry.languageType;
        if (entry.entryType == kEntrySpelling) item.spellingSeen = 1;
        CheckedOption option;
        option.text = entry.text;
        option.code = entry.suggestionCode;
        option.flag = (entry.entryType == kEntryEnrichment && entry.mark != 0) ? 1 : 0;
        list->push_back(std::move(option));
    }
    if (item.savedEnrichment.empty() && item.savedThesaurus.empty() && item.savedFifth.empty()) {
        item.savedEnrichment = item.enrichment;
        item.savedThesaurus = item.thesaurus;
        item.savedFifth = item.fifth;
    }
}

PhraseCounters CheckSession::BuildPhraseList(std::vector<PhraseRecord>& phrases) {
    counters_ = PhraseCounters();
    for (const CheckedItem& item : items_) {
        if (IsWhitespaceOnly(item.originalText)) continue;
        int32_t colour = kColourNone;
        if (!item.spelling.empty()) {
            colour = kColourSpelling;
            ++counters_.spelling;
        } else if (!item.grammar.empty()) {
            colour = kColourGrammar;
            ++counters_.grammar;
        } else if (!item.thesaurus.empty()) {
            colour = kColourEnrich;
            ++counters_.thesaurus;
        } else if (!item.enrichment.empty()) {
            colour = kColourEnrich;
            ++counters_.enrichment;
        }
        if (!BeginsWithControlBreak(item.originalText)) {
            phrases.push_back(PhraseRecord{item.originalText, item.phraseId, colour, item.tokenStart});
        }
    }
    return counters_;
}

bool CheckSession::GetServerFeedback(int32_t& width, int32_t& height, int32_t& third, std::u16string& text) const {
    for (const SentenceResultEntry& entry : entries_) {
        if (entry.entryType != kEntryFeedback) continue;
        ServerFeedback feedback;
        if (!ParseServerFeedback(entry.text, feedback)) return false;
        width = feedback.width;
        height = feedback.height;
        third = feedback.third;
        text = feedback.text;
        return true;
    }
    return false;
}

std::u16string CheckSession::GetTextId() const {
    for (const SentenceResultEntry& entry : entries_) {
        if (entry.entryType == kEntryTextId) return entry.text;
    }
    return std::u16string();
}

const CheckedItem* CheckSession::FindItemByPhraseId(int32_t phraseId) const {
    for (const CheckedItem& item : items_) {
        if (item.phraseId == phraseId) return &item;
    }
    return nullptr;
}

CheckedItem* CheckSession::MutableItemByPhraseId(int32_t phraseId) {
    return const_cast<CheckedItem*>(FindItemByPhraseId(phraseId));
}

const CheckedItem* CheckSession::FindItemByStartPosition(int32_t position) const {
    for (const CheckedItem& item : items_) {
        if (item.tokenStart == position) return &item;
    }
    return nullptr;
}

PhraseOptions CheckSession::GetPhraseOptions(int32_t phraseId) const {
    PhraseOptions options;
    const CheckedItem* item = FindItemByPhraseId(phraseId);
    if (!item) return options;
    options.found = true;
    options.statisticEvent = item->tokenFlag == 0 ? u"Dnewword" : u"Dword";
    options.originalText = item->originalText;
    options.grammar = item->grammar;
    options.spelling = item->spelling;
    options.thesaurus = item->thesaurus;
    options.enrichment = item->enrichment;
    return options;
}

ContextMenuData CheckSession::GetContextMenuData(int32_t phraseId) const {
    ContextMenuData data;
    const PhraseOptions options = GetPhraseOptions(phraseId);
    if (!options.found) return data;
    data.originalWord = options.originalText;
    data.options[kMenuGrammar] = OptionTexts(options.grammar);
    data.options[kMenuSpelling] = OptionTexts(options.spelling);
    data.options[kMenuThesaurus] = OptionTexts(options.thesaurus);
    data.options[kMenuEnrichment] = OptionTexts(options.enrichment);
    data.statisticEvent = options.statisticEvent;
    return data;
}

void CheckSession::SetPhraseLanguageType(int32_t phraseId) {
    if (CheckedItem* item = MutableItemByPhraseId(phraseId)) item->languageType = 5;
}

void CheckSession::SetItemCurrentText(int32_t phraseId, const std::u16string& text) {
    if (CheckedItem* item = MutableItemByPhraseId(phraseId)) item->currentText = text;
}

int32_t CheckSession::GetPhraseLanguageType(int32_t phraseId) const {
    const CheckedItem* item = FindItemByPhraseId(phraseId);
    return item ? item->languageType : 0;
}

int32_t CheckSession::GetSuggestionCode(int32_t phraseId, const std::u16string& suggestion) const {
    const CheckedItem* item = FindItemByPhraseId(phraseId);
    if (!item) return -1;
    const EntryIndex::Range range = entryIndex_.Find(item->tokenIndex);
    for (auto slot = range.first; slot != range.second; ++slot) {
        const SentenceResultEntry& entry = entries_[slot->second];
        if (entry.text == suggestion) return entry.suggestionCode;
    }
    return -1;
}

bool CheckSession::GetWordInfo(int32_t position, std::u16string& word, int32_t& phraseId) const {
    const CheckedItem* item = FindItemByStartPosition(position);
    if (!item) return false;
    word = item->originalText;
    phraseId = item->phraseId;
    return true;
}

void CheckSession::BuildWordIds() {
    wordIds_.clear();
    int32_t nextId = 1;
    if (!clientWords_.empty()) {
        for (const TextWordRecord& word : clientWords_) {
            wordIds_.push_back(WordIdRecord{word.text, nextId++, word.startPosition});
        }
        clientWords_.clear();
        return;
    }
    for (const TextWordRecord& token : tokens_) {
        if (ClassifyToken(token.text) != TokenClass::Word) continue;
        wordIds_.push_back(WordIdRecord{token.text, nextId++, token.startPosition});
    }
}

}  // namespace pl
