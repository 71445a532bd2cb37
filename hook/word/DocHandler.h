#pragma once
// The Word document handler: one check of a Word document (in Word, or in Outlook's compose window
// whose editor is Word) through Word's object model instead of the clipboard. It chooses the part to
// check (the selection, the mail text, or the paragraph at the caret), records every word of it with its
// own Word range, sends the text and the words' positions to the editor through its client proxy, and
// when the user accepts writes the editor's result back word by word through the word ids the engine
// gave the words, so that Word keeps each word's formatting. A text over 3000 characters goes one
// paragraph at a time; the engine asks for the next part through the owner's window.
//
// It belongs to one HookFocusWndObject, runs on the thread of the target window and calls Word only
// late-bound (common/framework/Automation.h): across processes Word answers only IDispatch. The rules
// that need no Word are in word/core.

#include <windows.h>

#include <string>
#include <vector>

#include "common/framework/Automation.h"
#include "common/proxy/EngineEventsListener.h"
#include "common/proxy/PLEngineClientProxy.h"
#include "hook/word/core/DocWords.h"

namespace pl {

class DocHandler : public IPLEngineEventsListener {
public:
    // The editor's outcome codes.
    static const int kAccepted = 1;
    static const int kRejected = 2;
    static const int kUnloading = 8;

    DocHandler(const Automation& application, HWND target, HWND notify);
    ~DocHandler();
    DocHandler(const DocHandler&) = delete;
    DocHandler& operator=(const DocHandler&) = delete;

    // Takes the part to check; notCompose false takes a compose window's mail text when nothing is
    // selected. False (after the "Can't find text" box) when Word could not give it.
    bool PrepareText(bool notCompose);
    // Opens the editor on the part; false when it did not open.
    bool ShowEditor();

    // The first paragraph from r's first one that is not blank, backward first and then forward; r itself
    // (false) when there is none.
    bool FindFirstNonBlankParagraph(const Automation& range, Automation& result);
    // Builds the text to check and the word and gap lists from range (which it moves and selects).
    bool CollectWords(const Automation& range);

    // The next non-blank paragraph after the current part, or an empty holder.
    Automation FindNextPart();
    // The next part into the open editor: 1, or 0 when there is none (or Word failed).
    int CheckNextPart();

    // The editor's result written back (WM_PL_APPLY_CHANGES). False when it failed; ApplyBoxShown tells
    // whether this handler showed its own box for it.
    bool ApplyChanges();
    bool ApplyBoxShown() const { return applyBoxShown_; }

    // The editor closed (1 accepted, 2 rejected, 8 the library is unloading).
    bool HandlePLWindowClosed(int code);

    // IPLEngineEventsListener
    int EnumerateWords(EnumerateWordsCallback callback, void* user) override;
    void SetText(const wchar_t* text) override;
    void AssignIdToWord(const wchar_t* wordText, int wordId, int startPosition) override;
    void AssignIdToWordsDone() override;
    void HighlightPhrase(const wchar_t*, int, int, int) override {}
    void HighlightPhrasesDone() override {}

    PLEngineClientProxy& ClientProxy() { return clientProxy_; }
    const std::wstring& TextToCheck() const { return textToCheck_; }
    bool HasSelection() const { return hasSelection_; }
    const docwords::WordList& Words() const { return words_; }

private:
    class EditorAnswers;
    class DocumentWriter;

    bool CollectWords(Automation range, int depth);
    void ShowApplyError(const AutomationError& error);

    Automation application_;
    Automation initialSelection_;
    bool hasSelection_ = false;
    PLEngineClientProxy clientProxy_;
    Automation currentPart_;
    HWND target_;
    HWND notify_;
    std::wstring textToCheck_;
    int32_t basePosition_ = -1;
    docwords::WordList words_;
    std::vector<Automation> wordRanges_;
    std::vector<Automation> gapRanges_;
    // The ranges' Starts read once per list of ids (they do not move while the editor is open).
    std::vector<int32_t> assignStarts_;
    bool applyBoxShown_ = false;
    bool cutFlag_ = false;
};

}  // namespace pl
