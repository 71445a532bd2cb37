#pragma once
// The engine's tool windows (dictionary, welcome, templates, help, settings, promotion) as an engine
// object opens them: through IEnrichment and through the messages of its editor's page. Each engine
// object owns one set, made when the object is built and shut down by its Reset.
//
// The windows themselves are HTML windows that the engine library's COM server links in
// (engine/toolwindows, UseHtmlToolWindows); without them, the set made here logs each request and
// answers E_NOTIMPL. Tests put in an opener that records (SetEngineToolWindows), which every engine
// then uses instead of its own set.

#include <windows.h>

#include <memory>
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
    // Every window of the set is shut down and let go (the engine's Reset); a later request makes it
    // again.
    virtual void Shutdown() {}
};

// A set for a new engine object, from the factory in use.
std::unique_ptr<EngineToolWindows> CreateEngineToolWindows();
typedef std::unique_ptr<EngineToolWindows> (*EngineToolWindowsFactory)();
// The factory of the sets made from now on; null restores the one that only logs.
void SetEngineToolWindowsFactory(EngineToolWindowsFactory factory);

// The opener every engine uses instead of its own set while it is set (tests); null removes it. The
// caller keeps it alive while it is set.
void SetEngineToolWindows(EngineToolWindows* windows);
// The opener set above, or null.
EngineToolWindows* EngineToolWindowsOverride();

}  // namespace pl
