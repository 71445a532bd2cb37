#pragma once
// The system's general HTML window (class GenericHtmlWindow, interface IGenericHtmlWindow): a page of
// the html folder, an html text or an address in a borderless popup that hosts the browser, with a
// GenericWndScriptExternal as the page's window.external. The engine's tool windows are made of it, and
// the resident program creates it by COM for the windows it opens.
//
// Every show makes a new window: created off-screen (its right edge at x = 0), it stays there until its
// page has loaded, so that no half-drawn page is seen, and then moves to its rectangle. A tool window
// (the two ShowToolWnd... operations) has no system menu and never takes the activation: whatever the
// user was typing in keeps the foreground and the focus. A failed navigation shows the local
// no-connection page instead, once per show.
//
// The object outlives its windows: it can be shown, closed (by the user, the page or the resident
// program's 1424) and shown again, until its owner releases it. Everything runs on the thread that
// created it.

#include <windows.h>

#include <string>

#include "PLEngine.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/TypeLibDispatch.h"
#include "common/html/HtmlWindowBase.h"

namespace pl {

class GenericWndScriptExternal;

class GenericHtmlWindow : public ComObject<GenericHtmlWindow, TypeLibDispatch<IGenericHtmlWindow>>,
                          public HtmlWindowBase {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<GenericHtmlWindow, IGenericHtmlWindow>(IID_IGenericHtmlWindow),
        InterfaceEntryOf<GenericHtmlWindow, IGenericHtmlWindow>(IID_IDispatch),
    };

    GenericHtmlWindow();
    ~GenericHtmlWindow() override;

    // IGenericHtmlWindow
    STDMETHODIMP ShowUrl(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect, BSTR url,
                         INT64* hCreatedWnd) override;
    STDMETHODIMP ShowHtml(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect, BSTR html,
                          INT64* hCreatedWnd) override;
    STDMETHODIMP ShowHtmlWithBase(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect, BSTR htmlRelFolder,
                                  BSTR html, INT64* hCreatedWnd) override;
    STDMETHODIMP ShowHtmlFile(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect, BSTR htmlRelFolder,
                              BSTR htmlFileName, INT64* hCreatedWnd) override;
    STDMETHODIMP ShowToolWndHtml(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect, BSTR html,
                                 INT64* hCreatedWnd) override;
    STDMETHODIMP ShowToolWndHtmlFile(INT64 hParentWnd, INT64 hNotifyWnd, BSTR caption, RECT rect, BSTR htmlRelFolder,
                                     BSTR htmlFileName, INT64* hCreatedWnd) override;
    STDMETHODIMP Shutdown() override;
    STDMETHODIMP SetTopmost(LONG isTopmost) override;
    STDMETHODIMP SetPersistInfo(INT minWidth, INT minHeight, BSTR regKeyName) override;

    // --- What the page's script object asks of its window ---
    // The page shown now is one of the window's own (see HtmlWindowBase::TopDocumentIsOwn).
    bool ShowsOwnPage() const { return Handle() && TopDocumentIsOwn(); }
    // The window's page has loaded and it was moved to its rectangle.
    bool IsShown() const { return shown_; }
    bool IsToolWindow() const { return toolWindow_; }
    // The rectangle the window goes to once its page has loaded.
    const RECT& TargetRect() const { return windowRect_; }
    GenericWndScriptExternal* ScriptExternal() const { return external_.Get(); }

    // HtmlWindowBase
    HRESULT OnPageLoaded(IDispatch* browserObject, VARIANT* url) override;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Keeps the script external (and the word it holds) across the next shows.
    void SetKeepExternal(bool keep) { keepExternal_ = keep; }
    // The script external, made when there is none.
    GenericWndScriptExternal* EnsureScriptExternal();

private:
    HRESULT Show(HWND parent, HWND notify, const std::wstring& caption, const RECT& rect, const std::wstring& content,
                 bool isAddress, INT64* created);
    HRESULT ShowPageFile(HWND parent, HWND notify, BSTR caption, const RECT& rect, BSTR relativeFolder, BSTR fileName,
                         INT64* created);
    // The browser, the window and the icon go; the script external with them unless it is kept.
    void DestroyWindowParts(bool releaseExternal);
    void ReleaseExternal();
    void ShowWhenLoaded();
    void OnCloseWindow();
    void OnSetSize(LPARAM packedSize);
    // The folder of the system's pages: the one set for this module's windows, or the html folder.
    std::wstring PagesFolder();

    ComPtr<GenericWndScriptExternal> external_;
    bool toolWindow_ = false;
    HICON icon_ = nullptr;
    bool keepExternal_ = false;
    LONG topmost_ = 0;
    bool keyboard_ = true;
    RECT windowRect_ = {};
    bool shown_ = false;
    bool fellBack_ = false;  // this show has gone to the no-connection page already
};

// The folder that the generic windows of this module take for the html folder (tests give one of
// their own); empty restores the module's html folder.
void SetGenericWindowHtmlFolder(const std::wstring& folder);

// Makes a GenericHtmlWindow, as the class factory of the engine's COM server does.
HRESULT CreateGenericHtmlWindow(REFIID iid, void** out);

}  // namespace pl
