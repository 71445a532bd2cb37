#include "engine/EditorPhraseOperations.h"

#include "common/framework/ComHolders.h"

namespace pl {

namespace {

std::u16string TextOf(BSTR text) {
    return text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text)) : std::u16string();
}

Bstr BstrOf(const std::u16string& text) {
    return Bstr(std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

ULONG Id(int32_t id) { return static_cast<ULONG>(id); }

}  // namespace

bool EditorPhraseOperations::CachePhrasesPos() { return SUCCEEDED(editor_.CachePhrasesPos()); }

int32_t EditorPhraseOperations::GetPhrasePos(int32_t phraseId, bool allowMissing) {
    INT position = -1;
    if (FAILED(editor_.GetPhrasePos(Id(phraseId), allowMissing ? 1 : 0, &position))) return -1;
    return position;
}

bool EditorPhraseOperations::GetPhraseText(int32_t phraseId, std::u16string& text) {
    Bstr value;
    if (FAILED(editor_.GetPhraseText(Id(phraseId), value.Out())) || value.IsNull()) return false;
    text = TextOf(value.Get());
    return true;
}

bool EditorPhraseOperations::CacheWordsPos() { return SUCCEEDED(editor_.CacheWordsPos()); }

bool EditorPhraseOperations::GetPlainText(std::u16string& text, bool& isNull) {
    Bstr value;
    const HRESULT hr = editor_.GetPlAreaTextHelper(value.Out());
    isNull = value.IsNull();
    text = TextOf(value.Get());
    return SUCCEEDED(hr);
}

bool EditorPhraseOperations::GetPageInterWordsText(int32_t afterWordId, int32_t beforeWordId, std::u16string& text) {
    Bstr value;
    if (FAILED(editor_.GetInterWordsText(Id(afterWordId), Id(beforeWordId), value.Out()))) return false;
    text = TextOf(value.Get());
    return true;
}

bool EditorPhraseOperations::SetWordText(int32_t wordId, const std::u16string& text) {
    Bstr value = BstrOf(text);
    return SUCCEEDED(editor_.SetWordText(Id(wordId), value.Get()));
}

bool EditorPhraseOperations::SetInterWordsText(int32_t afterWordId, int32_t beforeWordId, const std::u16string& text) {
    Bstr value = BstrOf(text);
    return SUCCEEDED(editor_.SetInterWordsText(Id(afterWordId), Id(beforeWordId), value.Get()));
}

bool EditorPhraseOperations::SetPhraseMarginText(int32_t phraseId, bool isLeading, const std::u16string& text) {
    Bstr value = BstrOf(text);
    return SUCCEEDED(editor_.SetPhraseMarginText(Id(phraseId), isLeading ? 1 : 0, value.Get()));
}

void EditorPhraseOperations::EnableUndoButton(bool enabled) { editor_.EnableUndoButton(enabled ? 1 : 0); }

void EditorPhraseOperations::EnableRedoButton(bool enabled) { editor_.EnableRedoButton(enabled ? 1 : 0); }

void EditorPhraseOperations::NotifyUndoRedoPhrase(int32_t phraseId, bool isUndo, int32_t colour, bool updateSummary) {
    editor_.NotifyUndoRedoPhrase(phraseId, isUndo ? 1 : 0, colour, updateSummary ? 1 : 0);
}

}  // namespace pl
