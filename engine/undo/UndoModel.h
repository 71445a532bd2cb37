#pragma once
// The engine's word, phrase and undo model: where the editor page last reported each word
// (WordPositionCache), which words a phrase change emptied (ClearedWordIds), the page's plain text as
// last cached, and the undo and redo stacks of phrase changes.
//
// A phrase change rewrites the phrase through the editor's word operations, so that every word keeps
// its element and its id: the first word takes the first word of the new text, the rest of the text
// goes into the gap after it (or into the phrase's trailing margin), every other word and gap is
// emptied. Each page write is recorded as a step, so that undo writes the old texts back, last step
// first, and redo writes the new ones again.
//
// Platform-free: the editor (and through it the page) is reached through PhraseEditor, the engine's
// answer and its services through UndoModelHost. The Windows engine puts its editor window behind the
// first and itself behind the second; the tests put a page over the in-memory document there.
//
// Everything runs on the engine's user-interface thread, inside the page's synchronous calls.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/CheckSession.h"

namespace pl {

// What the model asks of the editor (IMainHtmlWindow). A call that returns false failed (the page
// raised an exception, or there is no page); the phrase change that made it ends there.
class PhraseEditor {
public:
    virtual ~PhraseEditor() = default;

    // The phrase list read again from the page when its text changed.
    virtual bool CachePhrasesPos() = 0;
    // The phrase's position in the phrase list as it stands; -1 when it is not there (reported as a
    // warning with allowMissing, else as an error).
    virtual int32_t GetPhrasePos(int32_t phraseId, bool allowMissing) = 0;
    // The phrase's text in the phrase list; false when the phrase is not there.
    virtual bool GetPhraseText(int32_t phraseId, std::u16string& text) = 0;
    // The page reports every word it shows, each through UndoModel::StoreWordData, before this returns.
    virtual bool CacheWordsPos() = 0;
    // The page's plain text; isNull when the page gave none.
    virtual bool GetPlainText(std::u16string& text, bool& isNull) = 0;
    // The text the page holds between two word elements (0: the text area's start or end).
    virtual bool GetPageInterWordsText(int32_t afterWordId, int32_t beforeWordId, std::u16string& text) = 0;
    virtual bool SetWordText(int32_t wordId, const std::u16string& text) = 0;
    virtual bool SetInterWordsText(int32_t afterWordId, int32_t beforeWordId, const std::u16string& text) = 0;
    virtual bool SetPhraseMarginText(int32_t phraseId, bool isLeading, const std::u16string& text) = 0;
    virtual void EnableUndoButton(bool enabled) = 0;
    virtual void EnableRedoButton(bool enabled) = 0;
    virtual void NotifyUndoRedoPhrase(int32_t phraseId, bool isUndo, int32_t colour, bool updateSummary) = 0;
};

// The log record categories the model writes in.
enum UndoLogCategory : int { kUndoLogLogic = 6, kUndoLogScript = 8 };
// The log severities (as the logging client numbers them).
enum UndoLogSeverity : int { kUndoLogDebug = 0, kUndoLogInfo = 1, kUndoLogWarning = 2, kUndoLogError = 3 };

// What the model asks of the engine around it.
class UndoModelHost {
public:
    virtual ~UndoModelHost() = default;

    // The phrase in the phrase list of the last answer: its text and colour there. False when the
    // answer has no such phrase.
    virtual bool FindAnswerPhrase(int32_t phraseId, std::u16string& originalText, int32_t& colour) = 0;
    // The word ids of the current text, in text order.
    virtual const std::vector<WordIdRecord>& WordIds() = 0;
    // A phrase now holds this text in the page (a change, its undo or its redo): the text the user kept.
    virtual void PhraseTextKept(int32_t phraseId, const std::u16string& text) = 0;
    virtual void AddStatistic(const std::u16string& event) = 0;
    virtual void Log(int severity, int category, const std::u16string& text) = 0;
    // The script error box (shown only when script debugging is on).
    virtual void ShowScriptError(const std::u16string& text, const std::u16string& caption) = 0;
};

// One word as the page reported it.
struct WordPosition {
    std::u16string text;
    bool hasText = false;  // the report carried a text (a null text reads as none)
    int32_t position = 0;  // UTF-16 units in the page's plain text
};

// WordPositionCache: word id -> where the page last reported the word.
using WordPositionCache = std::map<uint32_t, WordPosition>;
// ClearedWordIds: the words whose text a phrase change set to empty.
using ClearedWordIds = std::set<uint32_t>;

enum class UndoStepKind : int32_t { InterWords = 0, WordText = 1, PhraseMargin = 2 };

// A word's text (key: the word id) or a phrase margin (key: 1 leading, 0 trailing).
struct TextChange {
    int32_t key = 0;
    std::u16string oldText;
    std::u16string newText;
};

// The text between two words.
struct InterWordsChange {
    int32_t afterWordId = 0;
    int32_t beforeWordId = 0;
    std::u16string oldText;
    std::u16string newText;
};

// One page write; text for the word and margin kinds, gap for the inter-words kind.
struct UndoStep {
    UndoStepKind kind = UndoStepKind::WordText;
    TextChange text;
    InterWordsChange gap;
};

// One phrase change.
struct UndoAction {
    int32_t phraseId = 0;
    std::optional<std::u16string> originalText;  // the phrase's text in the answer; none when not in it
    std::u16string textBefore;
    std::u16string textAfter;
    int32_t colour = -1;  // the phrase's colour in the answer; -1 when not in it
    std::deque<UndoStep> steps;  // in the order made
};

// What GetInterWordsText gives: the text, no text because the cached text is empty (S_FALSE), or a
// failure (E_UNEXPECTED).
enum class InterWordsResult { Ok, CachedTextEmpty, Unexpected };

class UndoModel {
public:
    explicit UndoModel(UndoModelHost& host);

    // --- WordPositionCache and ClearedWordIds ---
    // One word report of the page (message 1191): a present entry is overwritten.
    void StoreWordData(uint32_t wordId, const char16_t* text, int32_t position);
    void ClearWordPositions() { words_.clear(); }
    // Both caches, at a new check and when the editor is released.
    void ClearWordCaches();
    // WordPositionCache emptied, then every word reported again by the page.
    bool CacheWordsPos(PhraseEditor* editor);
    // The page's plain text kept for the text lookups below; false when the editor failed (or there is
    // none).
    bool CacheEditorText(PhraseEditor* editor);

    // The word's text and position from the cache. A missing word is logged (a warning when silent,
    // else an error that is also shown) and gives false.
    bool FindWordData(uint32_t wordId, bool silent, int32_t* position, std::optional<std::u16string>* text);
    // The cached plain text between two words (0: the start or the end of the text). updatedBeforeWordId
    // receives the id found for beforeWordId (0 when none); it is not written when beforeWordId is 0.
    InterWordsResult GetInterWordsText(uint32_t afterWordId, uint32_t beforeWordId, uint32_t* updatedBeforeWordId,
                                       std::u16string& text);

    // --- Phrase changes ---
    // The page's new text for a phrase (message 1198); true when the phrase was rewritten and the
    // change recorded. Surrounding white space is logged and dropped.
    bool OnUpdatePhraseText(PhraseEditor* editor, const std::u16string& newText, int32_t phraseId);
    bool UpdatePhraseText(PhraseEditor* editor, int32_t phraseId, const std::u16string& newText);
    void Undo(PhraseEditor* editor);
    void Redo(PhraseEditor* editor);
    // Both stacks emptied; the editor's buttons disabled when there is one.
    void ClearUndoHistory(PhraseEditor* editor);

    // --- What the tests and the engine look at ---
    const WordPositionCache& Words() const { return words_; }
    const ClearedWordIds& Cleared() const { return cleared_; }
    const std::u16string& CachedEditorText() const { return cachedText_; }
    const std::deque<UndoAction>& UndoStack() const { return undo_; }
    const std::deque<UndoAction>& RedoStack() const { return redo_; }

private:
    struct PhraseWord {
        uint32_t id;
        int32_t position;
        std::u16string text;
    };

    bool CollectPhraseWords(PhraseEditor& editor, int32_t phrasePosition, int32_t phraseEnd,
                            std::vector<PhraseWord>& words);
    bool PlaceClearedWords(PhraseEditor& editor, int32_t phraseEnd, std::vector<PhraseWord>& words);
    bool GetPhraseMargins(int32_t phraseId, const std::vector<PhraseWord>& words, int32_t phrasePosition,
                          int32_t phraseLength, std::u16string& leading, std::u16string& trailing);
    bool WordText(uint32_t wordId, std::u16string& text);
    // Writes a step's old (undo) or new (redo) text into the page.
    void ApplyStep(PhraseEditor& editor, int32_t phraseId, const UndoStep& step, bool undo);
    void Log(int severity, int category, const std::u16string& text) { host_.Log(severity, category, text); }

    UndoModelHost& host_;
    WordPositionCache words_;
    ClearedWordIds cleared_;
    std::u16string cachedText_;
    bool cachedTextEmpty_ = false;
    std::deque<UndoAction> undo_;
    std::deque<UndoAction> redo_;
};

}  // namespace pl
