#pragma once
// The engine's tool windows on fake browsers: a folder of test pages that the windows take for the html
// folder, a host that records message boxes, statistics and opened addresses, windows that record what
// reaches them (the engine window, the resident program's window, a generic window itself), and the
// steps that let a shown window's page load.

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "engine/EngineHost.h"
#include "engine/toolwindows/GenericHtmlWindow.h"
#include "testing/fakebrowser/FakeBrowser.h"
#include "testing/support/Pump.h"

namespace pltest {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::wstring text;  // a message that carries a text pointer in wParam: the text
};

// A window that records the application messages (WM_USER and above) it gets, answering
// answers[message] (1 when not given).
class MessageSink : public pl::WindowBase {
public:
    explicit MessageSink(const wchar_t* title = L"");
    std::vector<Received> received;
    std::map<UINT, LRESULT> answers;
    std::vector<Received> Named(UINT message) const;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

class ToolHost : public pl::EngineHost {
public:
    struct Box {
        std::wstring text, caption;
    };
    std::vector<Box> boxes;
    std::vector<std::wstring> statistics;
    std::vector<std::wstring> browserUrls;
    HWND resident = nullptr;

    int ShowMessageBox(HWND, const std::wstring& text, const std::wstring& caption, UINT) override {
        boxes.push_back({text, caption});
        return IDOK;
    }
    void ShowJScriptErrorBox(const std::wstring& text, const std::wstring& caption) override {
        boxes.push_back({text, caption});
    }
    void AddStatistic(const std::wstring& event) override { statistics.push_back(event); }
    HWND FindResidentWindow() override { return resident; }
    void ActivateRootWindow(HWND) override {}
    bool IsIEProtectedMode() override { return false; }
    bool IsSingletonEditorEnabled() override { return true; }
    HWND FindTrayWindow() override { return nullptr; }
    bool OpenTextInNotepad(const std::wstring&) override { return true; }
    int OpenInBrowser(const std::wstring& url) override {
        browserUrls.push_back(url);
        return 42;
    }
};

// A generic window that also records the application messages that reach it (the floating button's
// and the page's own ones, which the generic window leaves to the default procedure).
class RecordingGenericWindow : public pl::GenericHtmlWindow {
public:
    std::vector<Received> received;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// A folder of pages in the temporary folder, which every generic window of the test program takes for
// the html folder while the object lives. Each page is "<folder>\<file>" with a body script.
class PageFolder {
public:
    PageFolder();
    ~PageFolder();
    // The folder, with its trailing backslash.
    const std::wstring& Path() const { return path_; }
    // Writes relative (e.g. L"dict\\index.html") with that script in its body (ASCII only).
    void Write(const std::wstring& relative, const std::wstring& script);
    void Remove(const std::wstring& relative);

private:
    std::wstring path_;
    std::vector<std::wstring> files_;
};

// Every page function the tool windows call, recording their arguments in the variable calls; and
// Try(f), which gives a call's answer as text, or "error" and the HRESULT it threw.
extern const wchar_t kToolPageScript[];

class ToolWindowFixture {
public:
    ToolWindowFixture();
    ~ToolWindowFixture();

    // A new window object (RecordingGenericWindow) with one reference for the test.
    pl::ComPtr<RecordingGenericWindow> NewWindow();
    // Completes the navigations of the latest browser until its page has loaded (true) or nothing more
    // is pending.
    bool LoadPage();
    FakeBrowser& Browser() { return browsers_.Last(); }
    bool HasBrowser() const { return browsers_.HasLive(); }
    // Runs one call of the current page, as the page writes it, and gives its answer (see Try).
    std::wstring Page(const std::wstring& call);
    // The calls the page received with this name, each as its arguments joined by ",".
    std::vector<std::wstring> CallsTo(const std::wstring& name);

    PageFolder pages;
    ToolHost host;
    MessageSink engine;
    FakeBrowserInstaller browsers_;
};

// The window lies off the screen as a window that waits for its page does.
bool IsOffScreen(HWND window);
RECT RectOf(HWND window);
bool SameRect(const RECT& a, const RECT& b);
std::string Describe(const RECT& rect);

// A value of the current user's product key sub-key removed again at the end.
class ScopedProductSubKey {
public:
    explicit ScopedProductSubKey(const std::wstring& name);
    ~ScopedProductSubKey();

private:
    std::wstring path_;
};

}  // namespace pltest
