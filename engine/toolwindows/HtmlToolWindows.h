#pragma once
// The engine's six tool windows as real HTML windows: the dictionary (a DictionaryHtmlWindow), the
// welcome, templates, help, settings and promotion windows (GenericHtmlWindows), each made at its first
// opening, kept for the later ones and shut down at the engine's Reset. Every window is shown with the
// engine window as its notify window, so that its page's requests arrive in the engine's message map.
//
// A window that is already open (found among the top-level windows by its caption) is raised instead
// of shown again; the dictionary is raised and then shown again with the new word, and the promotion
// is never looked for.

#include <windows.h>

#include <string>

#include "common/framework/ComPtr.h"
#include "engine/EngineToolWindows.h"

namespace pl {

class DictionaryHtmlWindow;
class GenericHtmlWindow;

class HtmlToolWindows : public EngineToolWindows {
public:
    HtmlToolWindows();
    ~HtmlToolWindows() override;

    HRESULT OpenDictionary(HWND engineWindow, const std::wstring& word) override;
    HRESULT OpenTemplates(HWND engineWindow) override;
    HRESULT OpenSettings(HWND engineWindow) override;
    HRESULT OpenHelp(HWND engineWindow) override;
    HRESULT OpenWelcome(HWND engineWindow, HWND* created) override;
    HRESULT OpenPromotion(HWND engineWindow, const std::wstring& url, LONG width, LONG height) override;
    void Shutdown() override;

    // The window objects (null until first opened), for the tests.
    DictionaryHtmlWindow* Dictionary() const { return dictionary_.Get(); }
    GenericHtmlWindow* Welcome() const { return welcome_.Get(); }
    GenericHtmlWindow* Templates() const { return templates_.Get(); }
    GenericHtmlWindow* Help() const { return help_.Get(); }
    GenericHtmlWindow* Settings() const { return settings_.Get(); }
    GenericHtmlWindow* Promotion() const { return promotion_.Get(); }

private:
    // The window object of a slot, made when it is empty.
    GenericHtmlWindow* Ensure(ComPtr<GenericHtmlWindow>& slot);
    HRESULT ShowPage(GenericHtmlWindow* window, HWND engineWindow, const wchar_t* caption, const RECT& rect,
                     const wchar_t* folder, const wchar_t* file, HWND* created);

    // In the order the engine holds them.
    ComPtr<DictionaryHtmlWindow> dictionary_;
    ComPtr<GenericHtmlWindow> welcome_;
    ComPtr<GenericHtmlWindow> templates_;
    ComPtr<GenericHtmlWindow> help_;
    ComPtr<GenericHtmlWindow> settings_;
    ComPtr<GenericHtmlWindow> promotion_;
};

// Makes every engine object of this module open HtmlToolWindows from now on.
void UseHtmlToolWindows();

}  // namespace pl
