#pragma once
// The editor (IMainHtmlWindow) as the undo model reaches it: each page operation's HRESULT turned into
// the model's success flag, texts from BSTRs into the model's UTF-16 strings.

#include <windows.h>

#include "engine/EngineEditor.h"
#include "engine/undo/UndoModel.h"

namespace pl {

class EditorPhraseOperations : public PhraseEditor {
public:
    explicit EditorPhraseOperations(EngineEditor& editor) : editor_(editor) {}

    bool CachePhrasesPos() override;
    int32_t GetPhrasePos(int32_t phraseId, bool allowMissing) override;
    bool GetPhraseText(int32_t phraseId, std::u16string& text) override;
    bool CacheWordsPos() override;
    bool GetPlainText(std::u16string& text, bool& isNull) override;
    bool GetPageInterWordsText(int32_t afterWordId, int32_t beforeWordId, std::u16string& text) override;
    bool SetWordText(int32_t wordId, const std::u16string& text) override;
    bool SetInterWordsText(int32_t afterWordId, int32_t beforeWordId, const std::u16string& text) override;
    bool SetPhraseMarginText(int32_t phraseId, bool isLeading, const std::u16string& text) override;
    void EnableUndoButton(bool enabled) override;
    void EnableRedoButton(bool enabled) override;
    void NotifyUndoRedoPhrase(int32_t phraseId, bool isUndo, int32_t colour, bool updateSummary) override;

private:
    EngineEditor& editor_;
};

}  // namespace pl
