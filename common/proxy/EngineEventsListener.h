#pragma once
// The engine's in-process callback interface: the caller's words go in, word ids and highlighted
// phrases come out. A plain abstract class (no COM, no reference counting); the engine receives it as
// a raw pointer in a 64-bit integer, and the owner keeps it alive while the engine may call it.

namespace pl {

// Returns non-zero to go on.
typedef int (*EnumerateWordsCallback)(const wchar_t* wordText, int startPosition, void* user);

class IPLEngineEventsListener {
public:
    // Calls callback once per word the listener holds for the text to check, in order; 0 when a
    // callback returned 0, else non-zero.
    virtual int EnumerateWords(EnumerateWordsCallback callback, void* user) = 0;
    virtual void SetText(const wchar_t* text) = 0;
    virtual void AssignIdToWord(const wchar_t* wordText, int wordId, int startPosition) = 0;
    virtual void AssignIdToWordsDone() = 0;
    virtual void HighlightPhrase(const wchar_t* phraseText, int phraseId, int phraseColor, int startPosition) = 0;
    virtual void HighlightPhrasesDone() = 0;

protected:
    ~IPLEngineEventsListener() = default;
};

}  // namespace pl
