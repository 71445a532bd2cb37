#pragma once
// The engine's dictionary window: a generic HTML window that also carries the word to translate. The
// word lives in the page's window.external, which this window keeps across its shows, so that the
// dictionary page finds the word again however often the window is closed and shown.

#include <string>

#include "engine/toolwindows/GenericHtmlWindow.h"

namespace pl {

class DictionaryHtmlWindow : public GenericHtmlWindow {
public:
    DictionaryHtmlWindow();

    // The word the page's GetTranslatePhrase gives (the script external is made now when there is none).
    virtual HRESULT SetTranslatePhrase(const std::wstring& word);
};

}  // namespace pl
