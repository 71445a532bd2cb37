#pragma once
// The resident program's own HTML window: in translator mode it shows the dictionary-mode page
// ("dictClientDic\index.html") for the whole run, hidden by transparency (half transparent with the
// debug value DebugEditor), and its page talks to the program through ScriptExternal. A close from the
// page or the system only saves its rectangle in dictionary mode; the manager closes it at shutdown.
//
// The window is created off-screen (right edge at x = 0) and takes its rectangle once its page has
// loaded. Everything runs on the resident program's user-interface thread.

#include <windows.h>

#include <functional>
#include <string>

#include "common/framework/ComPtr.h"
#include "common/html/HtmlWindowBase.h"

namespace pl {

class ScriptExternal;

class DictModeHtmlWindow : public HtmlWindowBase {
public:
    DictModeHtmlWindow();
    ~DictModeHtmlWindow() override;

    // The box for missing pages (no owner, caption "ERROR"); tests record it instead.
    using MessageBoxShower = std::function<void(const std::wstring& text, const std::wstring& caption)>;
    void SetMessageBoxShower(MessageBoxShower shower) { showBox_ = std::move(shower); }

    // Windows are 64-bit values of which the low 32 bits are used.
    HRESULT ShowHtml(INT64 parent, INT64 notify, const std::wstring& caption, const RECT& rect,
                     const std::wstring& html, INT64* created);
    HRESULT ShowUrl(INT64 parent, INT64 notify, const std::wstring& caption, const RECT& rect,
                    const std::wstring& url, INT64* created);
    HRESULT ShowHtmlFile(INT64 parent, INT64 notify, const std::wstring& caption, const RECT& rect,
                         const std::wstring& folder, const std::wstring& file, INT64* created);
    // Stores the notify window and the mode, then ShowHtmlFile.
    HRESULT Open(INT64 parent, INT64 notify, const std::wstring& caption, const RECT& rect, const std::wstring& folder,
                 const std::wstring& file, bool dictionaryMode, INT64* created);
    // Browser, window and icon gone; the script external detached and released.
    void Close() override;

    // What the page's external asks of its window.
    bool ShowsOwnPage() const { return Handle() && TopDocumentIsOwn(); }
    bool DictionaryMode() const { return dictionaryMode_; }
    BYTE Alpha() const { return alpha_; }
    bool Presented() const { return presented_; }
    const RECT& WindowRect() const { return windowRect_; }
    // Resized to width x height (position and Z order kept), the size remembered in the rectangle.
    void ResizeTo(int width, int height);
    // Toggles between the work area and the rectangle before.
    void ToggleMaximized();
    ScriptExternal* External() const { return external_.Get(); }

    // HtmlWindowBase
    HRESULT OnPageLoaded(IDispatch* browserObject, VARIANT* url) override;
    bool OnKeyDown(UINT virtualKey, bool keyUp) override;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    HRESULT Show(HWND parent, HWND notify, const std::wstring& caption, const RECT& rect, const std::wstring& content,
                 bool isAddress, INT64* created);
    void PresentDictionaryMode();
    void OnClose();
    void ReleaseExternal();
    void DestroyParts();

    ComPtr<ScriptExternal> external_;
    HWND parent_ = nullptr;
    HICON icon_ = nullptr;
    HWND notify_ = nullptr;
    bool dictionaryMode_ = false;
    bool presented_ = false;
    BYTE alpha_ = 255;
    bool firstLoadDone_ = false;
    RECT windowRect_ = {};
    MessageBoxShower showBox_;
};

}  // namespace pl
