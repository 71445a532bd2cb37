#pragma once
// The engine's tool windows (dictionary, templates, settings, help, welcome, promotion) as the engine
// object opens them: through IEnrichment and through the messages of its editor's page. The windows
// themselves are HTML windows of their own that this library does not carry yet; until it does, the
// default opener logs the request and answers E_NOTIMPL. Tests put in an opener that records.

#include <windows.h>

#include <string>

namespace pl {

class EngineToolWindows {
public:
    virtual ~EngineToolWindows() = default;

    // The dictionary window, with the word to translate (empty from the editor page).
    virtual HRESULT OpenDictionary(HWND engineWindow, const std::wstring& word);
    virtual HRESULT OpenTemplates(HWND engineWindow);
    virtual HRESULT OpenSettings(HWND engineWindow);
    virtual HRESULT OpenHelp(HWND engineWindow);
    // created receives the window's handle (null when none was made).
    virtual HRESULT OpenWelcome(HWND engineWindow, HWND* created);
    virtual HRESULT OpenPromotion(HWND engineWindow, const std::wstring& url, LONG width, LONG height);
};

// The opener the engine uses; the default one unless a test set another.
EngineToolWindows& CurrentToolWindows();
// Null restores the default. The caller keeps the opener alive while it is set.
void SetEngineToolWindows(EngineToolWindows* windows);

}  // namespace pl
