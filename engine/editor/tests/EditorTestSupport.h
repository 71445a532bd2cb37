#pragma once
// The editor window on a fake browser: a page folder with a test page, an in-memory text area behind
// the page model, a host that records message boxes, and an engine window that records what it gets.

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "engine/EngineHost.h"
#include "engine/editor/MainHtmlWindow.h"
#include "engine/pagemodel/testdom/MemoryDom.h"
#include "testing/fakebrowser/FakeBrowser.h"
#include "testing/support/Pump.h"

namespace pltest {

struct ReceivedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::wstring wordText;  // WM_PL_NOTIFY_WORD_DATA: the word (wParam is then its position)
    std::wstring text;      // the text a pointer message carries in wParam ("(null)" for none)
    std::vector<unsigned char> bytes;  // WM_COPYDATA: the packet (wParam is then its dwData)
};

// The engine window (or, with a title, the resident program's window): records the messages it gets,
// answering each with answers[message] (1 when not given).
class NotifyRecorder : public pl::WindowBase {
public:
    explicit NotifyRecorder(const wchar_t* title = L"");
    std::vector<ReceivedMessage> received;
    std::map<UINT, LRESULT> answers;
    std::vector<ReceivedMessage> Named(UINT message) const;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

class EditorHost : public pl::EngineHost {
public:
    struct Box {
        std::wstring text, caption;
    };
    std::vector<Box> boxes;
    std::vector<Box> scriptErrors;
    bool singleton = true;

    int ShowMessageBox(HWND, const std::wstring& text, const std::wstring& caption, UINT) override {
        boxes.push_back({text, caption});
        return IDOK;
    }
    void ShowJScriptErrorBox(const std::wstring& text, const std::wstring& caption) override {
        scriptErrors.push_back({text, caption});
    }
    void AddStatistic(const std::wstring& event) override { statistics.push_back(event); }
    HWND FindResidentWindow() override { return resident; }
    void ActivateRootWindow(HWND) override {}
    bool IsIEProtectedMode() override { return false; }
    bool IsSingletonEditorEnabled() override { return singleton; }
    HWND FindTrayWindow() override { return nullptr; }
    bool OpenTextInNotepad(const std::wstring& text) override {
        notepadTexts.push_back(text);
        return true;
    }
    int OpenInBrowser(const std::wstring& url) override {
        browserUrls.push_back(url);
        return 42;
    }
    std::vector<std::wstring> notepadTexts;
    std::vector<std::wstring> browserUrls;
    std::vector<std::wstring> statistics;
    HWND resident = nullptr;
};

// Every page function the editor calls, recording nothing itself (the fake browser records the calls);
// GetPlainText answers the variable plainText.
extern const wchar_t kFullPageScript[];

class EditorFixture {
public:
    EditorFixture();
    ~EditorFixture();

    // The page script of the next editor (kFullPageScript by default) and the text area's html.
    void SetPageScript(const std::wstring& script) { script_ = script; }
    void SetTextAreaHtml(const std::u16string& html) { areaHtml_ = html; }
    // The text ranges the page functions receive: "start-end" texts (by default), or empty values.
    void SetEmptyTextRanges(bool empty) { emptyRanges_ = empty; }
    // The folder that holds "gui\index.html", and the page written there from the page script (Open
    // does it; an editor that the engine creates needs it done first).
    const std::wstring& PageFolder() const { return folder_; }
    void WritePage();

    // Creates the editor (hidden or shown) and lets its page load and report it.
    pl::MainHtmlWindow& Open(bool hidden, bool reportLoad = true);
    pl::MainHtmlWindow& Editor() { return *editor_.Get(); }
    FakeBrowser& Browser() { return browsers_.Last(); }
    // The calls the page received with this name, each as its arguments joined by ",".
    std::vector<std::wstring> CallsTo(const std::wstring& name);
    size_t CountCalls(const std::wstring& name) { return CallsTo(name).size(); }
    void ClearCalls() { Browser().Record().scriptCalls.clear(); }

    NotifyRecorder notify;
    EditorHost host;

private:
    FakeBrowserInstaller browsers_;
    pl::ComPtr<pl::MainHtmlWindow> editor_;
    std::wstring folder_;
    std::wstring script_;
    std::u16string areaHtml_;
    bool emptyRanges_ = false;
    pl::EditorPageAccessFactory previousAccess_;
};

// A DWORD of the current user's product key for the life of the object (the key is created when missing).
class ProductDword {
public:
    ProductDword(const wchar_t* name, DWORD value);
    ~ProductDword();

private:
    std::wstring name_;
};

}  // namespace pltest
