#pragma once
// The platform-free half of one check: the tokens of the text, the request text, the entries of the
// answer, the phrase merge, the checked items with their suggestion lists, the phrase list for the
// editor, and the answers to the editor page's questions about one phrase.
//
// The Windows sender around it posts the request-started and request-finished messages, records the
// statistics events this class returns, sends the request and hands the parsed entries back here.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SentenceAnswer.h"
#include "engine/core/Tokenizer.h"

namespace pl {

struct CheckedOption {
    std::u16string text;
    std::u16string secondText;  // empty
    std::u16string thirdText;   // empty
    uint8_t flag = 0;           // type 3: the entry's mark is not 0
    int32_t code = 0;           // the entry's suggestion code
};
using OptionList = std::vector<CheckedOption>;

struct CheckedItem {
    std::u16string originalText;
    std::u16string currentText;  // the phrase's text in the editor; the corrections report compares the two
    std::u16string tokenText;
    int32_t languageType = 0;
    int32_t phraseId = 0;
    int32_t tokenIndex = 0;
    OptionList enrichment;  // type 3
    OptionList thesaurus;   // type 4
    OptionList fifth;       // type 5
    OptionList spelling;    // type 6
    OptionList grammar;     // type 7
    int32_t tokenStart = 0;  // the token's start position
    uint8_t tokenFlag = 1;   // the token's flag
    // Copies of the enrichment, thesaurus and fifth lists from the first fill; the fourth stays empty.
    OptionList savedEnrichment, savedThesaurus, savedFifth, savedFourth;
    int32_t kind = 1;
    int32_t lastLanguageType = 0;
    uint8_t spellingSeen = 0;
};

enum PhraseColour : int32_t { kColourNone = 0, kColourSpelling = 1, kColourGrammar = 2, kColourEnrich = 3 };

struct PhraseRecord {
    std::u16string text;
    int32_t phraseId = 0;
    int32_t colour = kColourNone;
    int32_t startPosition = 0;
    bool operator==(const PhraseRecord& o) const {
        return text == o.text && phraseId == o.phraseId && colour == o.colour && startPosition == o.startPosition;
    }
};

struct PhraseCounters {
    int32_t grammar = 0;
    int32_t spelling = 0;
    int32_t enrichment = 0;  // type 3, not reported
    int32_t thesaurus = 0;   // type 4, reported as "Enrich"
};
// "Grammar:%d", "Spell:%d" and "Enrich:%d", in that order.
std::vector<std::u16string> PhraseStatisticEvents(const PhraseCounters& counters);

struct WordIdRecord {
    std::u16string text;
    int32_t wordId = 0;
    int32_t startPosition = 0;
    bool operator==(const WordIdRecord& o) const {
        return text == o.text && wordId == o.wordId && startPosition == o.startPosition;
    }
};

struct PhraseOptions {
    bool found = false;
    std::u16string originalText;
    OptionList grammar, spelling, thesaurus, enrichment;
    std::u16string statisticEvent;  // "Dnewword" or "Dword" when found
};

// The four option arrays of the context menu, in this order. Each array holds one string per option
// text; the COM side puts each into a SAFEARRAY of VARIANT holding VT_BSTR, which is what the editor's
// SetContextMenuData and the page's option properties take.
enum ContextMenuList { kMenuGrammar = 0, kMenuSpelling = 1, kMenuThesaurus = 2, kMenuEnrichment = 3 };
struct ContextMenuData {
    std::u16string originalWord;
    std::array<std::vector<std::u16string>, 4> options;
    std::u16string statisticEvent;  // empty for an unknown phrase id
};

const int32_t kFirstPhraseId = 1024;

class CheckSession {
public:
    CheckSession() = default;

    // Empties the tokens, the items and the answer entries and zeroes the counters; the word ids too
    // when asked.
    void Reset(bool clearWordIds);

    // The platform-free steps of starting a check: reset, tokenize, number phrases from 1024, give word
    // ids to a new text (isOriginal), and build the send text. False, with nothing to send, when the
    // text has no token.
    bool PrepareCheckRequest(const std::u16string& text, bool isOriginal, std::u16string& sendText);

    void SetProfile(int32_t number, const std::u16string& name) { profileNumber_ = number; profileName_ = name; }
    int32_t ProfileNumber() const { return profileNumber_; }
    const std::u16string& ProfileName() const { return profileName_; }

    // The entries of the answer, in answer order.
    void SetAnswerEntries(std::vector<SentenceResultEntry> entries);
    const std::vector<SentenceResultEntry>& AnswerEntries() const { return entries_; }

    // A successful answer: merge phrase tokens, then build the items.
    void ApplyAnswer() { MergePhraseTokens(); BuildCheckedItems(); }

    void MergePhraseTokens();
    void BuildCheckedItems();
    void FillItemOptions(int32_t tokenIndex, CheckedItem& item) const;
    PhraseCounters BuildPhraseList(std::vector<PhraseRecord>& phrases);

    bool GetServerFeedback(int32_t& width, int32_t& height, int32_t& third, std::u16string& text) const;
    std::u16string GetTextId() const;

    const CheckedItem* FindItemByPhraseId(int32_t phraseId) const;
    const CheckedItem* FindItemByStartPosition(int32_t position) const;
    PhraseOptions GetPhraseOptions(int32_t phraseId) const;
    ContextMenuData GetContextMenuData(int32_t phraseId) const;
    void SetPhraseLanguageType(int32_t phraseId);
    // The text the phrase of the item now holds in the editor (what the user kept of its suggestions).
    void SetItemCurrentText(int32_t phraseId, const std::u16string& text);
    int32_t GetPhraseLanguageType(int32_t phraseId) const;
    int32_t GetSuggestionCode(int32_t phraseId, const std::u16string& suggestion) const;
    bool GetWordInfo(int32_t position, std::u16string& word, int32_t& phraseId) const;

    // Word ids: to the caller's words when it gave any (which are then emptied), else to the word
    // tokens in order.
    void SetClientWords(const TokenList& words) { clientWords_ = words; }
    void BuildWordIds();
    const std::vector<WordIdRecord>& WordIds() const { return wordIds_; }

    // The token list as the tokenizer (or a test) made it; phrase numbering restarts at 1024.
    void SetTokens(TokenList tokens);
    const TokenList& Tokens() const { return tokens_; }
    const std::vector<CheckedItem>& Items() const { return items_; }
    const std::u16string& Text() const { return text_; }
    const PhraseCounters& Counters() const { return counters_; }

private:
    // Entries by token index, in answer order within one index.
    class EntryIndex {
    public:
        using Slot = std::pair<int32_t, size_t>;  // token index, position in the entry vector
        using Range = std::pair<std::vector<Slot>::const_iterator, std::vector<Slot>::const_iterator>;
        void Build(const std::vector<SentenceResultEntry>& entries);
        Range Find(int64_t tokenIndex) const;

    private:
        std::vector<Slot> sorted_;
    };

    const SentenceResultEntry* FirstEntryFor(int64_t tokenIndex) const;
    CheckedItem* MutableItemByPhraseId(int32_t phraseId);

    std::u16string text_;
    int32_t profileNumber_ = 1;
    std::u16string profileName_;
    PhraseCounters counters_;
    std::vector<CheckedItem> items_;
    int32_t phraseIdCounter_ = kFirstPhraseId;
    std::vector<SentenceResultEntry> entries_;
    EntryIndex entryIndex_;
    TokenList tokens_;
    TokenList clientWords_;
    std::vector<WordIdRecord> wordIds_;
};

}  // namespace pl
