#pragma once
// A window of the HTML window base for tests, created the way the system's windows create theirs, on a
// fake browser.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/html/HtmlWindowBase.h"
#include "testing/fakebrowser/FakeBrowser.h"
#include "testing/support/Pump.h"

namespace pltest {

struct LoadedPage {
    std::wstring url;
    bool frame;
};

class TestHtmlWindow : public pl::HtmlWindowBase {
public:
    std::vector<LoadedPage> loadedPages;
    int selectAllCalls = 0;
    std::vector<std::wstring> pasteAsked;
    bool allowPaste = true;

    // Creates the window (hidden unless visible) with its browser, security manager and events.
    HRESULT Build(bool visible = false, const RECT* rect = nullptr);

    HRESULT OnPageLoaded(IDispatch* browserObject, VARIANT* url) override;
    void SelectAll() override { ++selectAllCalls; }
    bool CanPaste(const std::wstring& text) override {
        pasteAsked.push_back(text);
        return allowPaste;
    }
};

// The thread's key state with Ctrl held down or released, as GetKeyState sees it.
void SetCtrlState(bool down);

}  // namespace pltest
