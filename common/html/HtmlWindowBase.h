#pragma once
// The base of every window of the system that shows a page: it hosts the browser control, listens to
// its navigation events, shows a URL or an html text held in memory, routes the edit keys and the edit
// commands through the page's script, and calls page functions by name on the current document.
//
// A derived window decides what to show, when to show the window and which window.external object the
// page gets. It creates its window in this order: RegisterKeyboardHook (when it wants the edit keys),
// LoadWindowRect (when it has a persistence key), CreateHtmlWindow, TrimSystemMenu and its icon (with
// a system menu), the caption, CreateBrowserControl, InstallSecurityManager, SetExternalDispatch,
// AdviseBrowserEvents(true), then Navigate or SetHtml. DestroyBrowser tears it down.
//
// The edit commands pass through optional page functions: for the command "Cut" the page's
// OnExternalCut(true) runs first and can veto the command by answering false; otherwise the browser
// runs the command and OnExternalCut(false) follows. A paste goes as plain text only, through
// OnExternalPaste(true/false, the html-encoded text), and the user's clipboard is restored afterwards;
// when the clipboard cannot be saved first, nothing is pasted.
//
// Everything runs on the user-interface thread that created the window; the keyboard handler runs in
// that thread's keyboard hook.

#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/framework/ComPtr.h"
#include "common/html/BrowserEventSink.h"
#include "common/html/BypassBrowserSecurity.h"
#include "common/html/HostedBrowser.h"
#include "common/html/JScriptFromCppInvoker.h"
#include "common/html/PersistWindowPosition.h"

namespace pl {

class HtmlWindowBase : public PersistWindowPosition, private BrowserEventHandler {
public:
    HtmlWindowBase();
    ~HtmlWindowBase() override;

    // The "[%s]" at the head of the window's log lines ("Unknown" until set).
    void SetName(const std::wstring& name) { name_ = name; }
    const std::wstring& Name() const { return name_; }
    // The folder whose files are the window's own, trusted pages (by default the html folder of the
    // module). Takes effect at the next CreateBrowserControl.
    void SetHtmlFolder(const std::wstring& folder) { htmlFolder_ = folder; }
    // The folder of the window's own pages: the one set, or else the html folder of the module.
    std::wstring HtmlFolder();
    // A navigation failed since the window was created (NavigateError), or since the flag was cleared.
    bool NavigationFailed() const { return navigationFailed_; }
    void ClearNavigationFailed() { navigationFailed_ = false; }
    // The top-level document is one of the window's own pages (a file of its html folder, or the html
    // it wrote itself), not a page from elsewhere: what decides whether the page may use the methods of
    // its window.external that reach beyond the window (registry writes, cookies, other programs).
    bool TopDocumentIsOwn() const;

    // --- Building and tearing down ---
    // Routes this thread's keystrokes to OnKeyDown. True when the handler is registered (also when it
    // already was: a window holds one handler however often it asks).
    bool RegisterKeyboardHook();
    // Removes the separator, Size, Move, Minimize, Maximize and Restore from the system menu.
    void TrimSystemMenu();
    // Creates the browser control in the window with the host's ambient properties and connects the
    // events. E_FAIL without a browser to host, or the control's error.
    HRESULT CreateBrowserControl();
    // Gives the host the security manager that lets the window's own pages run as trusted content.
    HRESULT InstallSecurityManager();
    // The page's window.external (null detaches it).
    HRESULT SetExternalDispatch(IDispatch* external);
    void AdviseBrowserEvents(bool connect);
    // Keyboard handler removed, events disconnected, browser and top browser released, window destroyed.
    void DestroyBrowser();

    // --- Showing pages (E_POINTER without a browser) ---
    HRESULT Navigate(const wchar_t* url);
    // Written into the current document, or, before there is one, after the blank document loads.
    HRESULT SetHtml(const std::wstring& html);
    // Replaces the current document's content by the html. E_UNEXPECTED without a document that takes
    // a stream, or without memory.
    HRESULT LoadDocumentHtml(const std::wstring& html);
    ComPtr<IDispatch> GetDocument();
    // document.execCommand(command) without user interface; false without a document.
    bool ExecCommand(const wchar_t* command);
    // True when the event's object is another browser than the top-level one.
    bool IsFrameEvent(IDispatch* browserObject) const;
    bool DocumentHasFocus();
    // The keyboard focus of this thread is on the window or one of its descendants (the control's).
    bool WindowHasFocus() const;

    // Page functions on the current document; true when the function was found and ran.
    bool CallJScript(const wchar_t* name, VARIANT* result = nullptr, bool* failed = nullptr);
    bool CallJScriptWithBool(const wchar_t* name, bool value, VARIANT* result = nullptr, bool* failed = nullptr);
    bool CallJScriptWithString(const wchar_t* name, const std::wstring& text, VARIANT* result = nullptr,
                               bool* failed = nullptr);
    bool CallJScriptWithIntBool(const wchar_t* name, int number, bool value, VARIANT* result = nullptr,
                                bool* failed = nullptr);
    bool CallJScriptWithArgs(const wchar_t* name, const std::vector<VARIANT>& args, VARIANT* result = nullptr,
                             bool* failed = nullptr);
    // An edit command through the page (see above). True when the page vetoed it; otherwise the result
    // of ExecCommand.
    bool ExecExternalCommand(const std::wstring& command);

    // --- Layered windows ---
    // Makes the window layered with this alpha (and the colour key, when given).
    bool SetWindowOpacity(BYTE alpha, const COLORREF* colorKey = nullptr);
    // Places the window at rect, on top of the z-order, and shows it. activate false (a window that is
    // being hidden by transparency) leaves the active window as it is.
    bool ShowWindowAt(const RECT& rect, bool activate);

    // --- Operations derived windows replace ---
    // The thread's keyboard handler: true consumes the key.
    virtual bool OnKeyDown(UINT virtualKey, bool keyUp);
    virtual bool Cut();
    virtual bool Copy();
    virtual void Paste();
    virtual void SelectAll() {}
    virtual void Close() {}
    // Asked before a paste with the clipboard's text.
    virtual bool CanPaste(const std::wstring& text) { return true; }
    virtual HRESULT OnDocumentComplete(IDispatch* browserObject, VARIANT* url);
    virtual HRESULT OnBeforeNavigate(IDispatch* browserObject, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                                     VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel);
    virtual HRESULT OnNavigateError(IDispatch* browserObject, VARIANT* url, VARIANT* targetFrameName,
                                    VARIANT* statusCode, VARIANT_BOOL* cancel);
    // A page (or a frame of it) has loaded.
    virtual HRESULT OnPageLoaded(IDispatch* browserObject, VARIANT* url) = 0;

protected:
    // WM_SIZE keeps the control over the client area; WM_DESTROY lets the control go while its window
    // still exists. Everything else: PersistWindowPosition.
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    HRESULT HandleBeforeNavigate(IDispatch* browserObject, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                                 VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override;
    HRESULT HandleDocumentComplete(IDispatch* browserObject, VARIANT* url) override;
    HRESULT HandleNavigateError(IDispatch* browserObject, VARIANT* url, VARIANT* targetFrameName, VARIANT* statusCode,
                                VARIANT_BOOL* cancel) override;
    static bool KeyboardHandler(void* window, UINT virtualKey, bool keyUp);
    void RemoveKeyboardHandler();
    void ReleaseBrowser();
    void DisconnectSink();
    // An invoker on the current document.
    JScriptFromCppInvoker DocumentInvoker();

    bool navigationFailed_ = false;
    ComPtr<IUnknown> topBrowser_;
    std::unique_ptr<HostedBrowser> browser_;
    bool eventsConnected_ = false;
    std::wstring name_ = L"Unknown";
    std::wstring pendingHtml_;
    DWORD keyboardHandlerId_ = 0;
    ComPtr<BrowserEventSink> sink_;
    std::optional<std::wstring> htmlFolder_;
    std::shared_ptr<SharedPageTrust> trust_;
};

// The page file's text (ANSI code page) with a base element for baseFolder. Empty when the file cannot
// be opened; failures are logged (Error, GUI).
std::wstring LoadHtmlFile(const std::wstring& path, const std::wstring& baseFolder);
std::wstring InsertBaseHref(const std::wstring& html, const std::wstring& folder);
std::wstring HtmlEncode(const std::wstring& text);

}  // namespace pl
