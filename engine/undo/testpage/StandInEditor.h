#pragma once
// The editor and its page for the undo model's tests, fuzz target and benchmark, over the in-memory
// document: the page functions the undo model's writes reach (SetWordText, SetInterWordsText,
// SetPhraseMarginText and the reads beside them) done to the tree as the editor page's script does them
// (html/english/gui/editor.js), the editor's page model in front of them as the editor window has it,
// and a page built from a check the way the engine and the page build it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/pagemodel/EditorPageModel.h"
#include "engine/pagemodel/PageModelReport.h"
#include "engine/pagemodel/testdom/MemoryDom.h"
#include "engine/pagemodel/testdom/PageStandIn.h"
#include "engine/undo/UndoModel.h"

namespace pl {

// The page's functions over its text area. A function that the page would end with an exception (an
// element that is not in the text area, words out of order) returns false and changes nothing.
class StandInPage {
public:
    explicit StandInPage(const std::u16string& textAreaHtml);

    MemoryDocument& Document() { return document_; }
    const std::shared_ptr<MemoryNode>& Area() const { return area_; }

    std::u16string GetPlainText() const;
    // "GetWordText": null when the element is not in the text area.
    std::optional<std::u16string> GetWordText(const std::u16string& elementId) const;
    bool SetWordText(const std::u16string& elementId, const std::u16string& text);
    // An empty element id stands for the text area's start (after) or end (before).
    bool GetInterWordsText(const std::u16string& afterId, const std::u16string& beforeId, std::u16string& text) const;
    bool SetInterWordsText(const std::u16string& afterId, const std::u16string& beforeId, const std::u16string& text);
    bool SetPhraseMarginText(const std::u16string& phraseElementId, bool isLeading, const std::u16string& text);

    // The plain text of the text area before the element, of its content, and after it; false when the
    // element is not in the text area.
    bool SplitAround(const std::u16string& elementId, std::u16string& before, std::u16string& inside,
                     std::u16string& after) const;
    // How many elements of the text area carry the id, and the same for every id at once.
    size_t CountIds(const std::u16string& elementId) const;
    std::map<std::u16string, size_t> CountAllIds() const;
    // The plain text of every word element of the text area, by element id (the first of an id).
    std::map<std::u16string, std::u16string> WordTexts() const;

    // The element of that id when it lies inside the text area.
    std::shared_ptr<MemoryNode> InArea(const std::u16string& elementId) const;
    // The html of the text area's content.
    std::u16string Html() const;

private:
    MemoryDocument document_;
    std::shared_ptr<MemoryNode> area_;
};

// One call into the page, as the page tests replay it: the function and its arguments (texts, and the
// margin's isLeading as "0" or "1").
struct StandInPageCall {
    std::u16string function;
    std::vector<std::u16string> arguments;
};

// The editor window as the undo model sees it: its page model in front of the page, the button
// states and the undo notifications it was given, and every page write in order.
class StandInEditor : public PhraseEditor, private PageModelReporter {
public:
    explicit StandInEditor(StandInPage& page);

    // Where the word reports of CacheWordsPos go (the engine window's message 1191).
    void SetWordReport(std::function<void(uint32_t wordId, const char16_t* text, int32_t position)> report) {
        report_ = std::move(report);
    }
    EditorPageModel& Model() { return model_; }
    StandInPage& Page() { return page_; }

    bool CachePhrasesPos() override;
    int32_t GetPhrasePos(int32_t phraseId, bool allowMissing) override;
    bool GetPhraseText(int32_t phraseId, std::u16string& text) override;
    bool CacheWordsPos() override;
    bool GetPlainText(std::u16string& text, bool& isNull) override;
    bool GetPageInterWordsText(int32_t afterWordId, int32_t beforeWordId, std::u16string& text) override;
    bool SetWordText(int32_t wordId, const std::u16string& text) override;
    bool SetInterWordsText(int32_t afterWordId, int32_t beforeWordId, const std::u16string& text) override;
    bool SetPhraseMarginText(int32_t phraseId, bool isLeading, const std::u16string& text) override;
    void EnableUndoButton(bool enabled) override { undoEnabled = enabled; }
    void EnableRedoButton(bool enabled) override { redoEnabled = enabled; }
    void NotifyUndoRedoPhrase(int32_t phraseId, bool isUndo, int32_t colour, bool updateSummary) override;

    struct Notification {
        int32_t phraseId;
        bool isUndo;
        int32_t colour;
        bool updateSummary;
    };
    bool undoEnabled = false;
    bool redoEnabled = false;
    std::vector<Notification> notifications;
    std::vector<StandInPageCall> writes;
    std::vector<std::u16string> reports;  // what the page model reported

private:
    void CachePositions();
    void Log(int severity, const std::u16string& text) override { reports.push_back(text); }
    void ShowScriptError(const std::u16string& text, const std::u16string&) override { reports.push_back(text); }

    StandInPage& page_;
    EditorPageModel model_;
    std::function<void(uint32_t, const char16_t*, int32_t)> report_;
};

// The engine around the model: the answer's phrases and the word ids of a check, and a record of what
// the model told it.
class StandInUndoHost : public UndoModelHost {
public:
    bool FindAnswerPhrase(int32_t phraseId, std::u16string& originalText, int32_t& colour) override;
    const std::vector<WordIdRecord>& WordIds() override { return wordIds; }
    void PhraseTextKept(int32_t phraseId, const std::u16string& text) override { kept.push_back({phraseId, text}); }
    void AddStatistic(const std::u16string& event) override { statistics.push_back(event); }
    void Log(int severity, int, const std::u16string& text) override { logs.push_back({severity, text}); }
    void ShowScriptError(const std::u16string& text, const std::u16string&) override { scriptErrors.push_back(text); }

    std::vector<SamplePhrase> phrases;
    std::vector<WordIdRecord> wordIds;
    std::vector<std::pair<int32_t, std::u16string>> kept;
    std::vector<std::u16string> statistics;
    std::vector<std::pair<int, std::u16string>> logs;
    std::vector<std::u16string> scriptErrors;
};

// The page of a checked text as the engine and the page build it: the words wrapped as the engine
// assigns their ids, then the phrases as it highlights them, through the editor's page model.
void BuildCheckedPage(StandInPage& page, EditorPageModel& pageModel, const SampleCheck& check);
// The engine's word ids and answer phrases of a check, in the host.
void FillUndoHost(StandInUndoHost& host, const std::vector<SampleWord>& words, const std::vector<SamplePhrase>& phrases);

// A checked text in the editor: the page built from the text, its words wrapped as the engine assigns
// them and its phrases highlighted, with the editor, the engine's host and the undo model over it.
class CheckedEditor {
public:
    explicit CheckedEditor(const SampleCheck& check);
    // A page of the given text area html, words and phrases already in it (as a fixture gives them).
    CheckedEditor(const std::u16string& textAreaHtml, const std::vector<SampleWord>& words,
                  const std::vector<SamplePhrase>& phrases);

    StandInPage page;
    StandInUndoHost host;
    StandInEditor editor;
    UndoModel model;

private:
    void Connect(const std::vector<SampleWord>& words, const std::vector<SamplePhrase>& phrases);
};

}  // namespace pl
