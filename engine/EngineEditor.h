#pragma once
// The editor as the engine drives it: the dual interface IMainHtmlWindow, followed in the editor
// class's table of virtual operations by the class's own operations that have no dispatch id. The
// editor window implements this class; the engine creates editors through the editor creator, which
// tests replace by one that makes a recording editor.

#include <windows.h>

#include "PLEngine.h"

namespace pl {

class EngineEditor : public IMainHtmlWindow {
public:
    // The hidden flag set, then ShowMainWindow with the same arguments.
    virtual HRESULT STDMETHODCALLTYPE CreateHidden(INT64 hParentWnd, INT64 hNotifyWnd, INT64* hCreatedWnd) = 0;
    // The window's owner (0 detaches it).
    virtual HRESULT STDMETHODCALLTYPE SetOwnerWindow(INT64 owner) = 0;
    virtual HRESULT STDMETHODCALLTYPE InitTranslator(BSTR word, BSTR translation) = 0;

    // The editor outcome: 1 accepted, 2 rejected.
    virtual void SetOutcome(int outcome) = 0;
    // The close handler (posts WM_PL_EDITOR_CLOSED to the notify window).
    virtual void OnClose() = 0;
    virtual void DestroyEditorWindow() = 0;
    virtual void OnFocusPage() = 0;
    virtual HWND EditorWindow() const = 0;
};

// Makes a new editor object with one reference for the caller.
typedef HRESULT (*EditorCreator)(EngineEditor** editor);

// The creator the engine uses; null restores the default, which gives the editor window when this
// library carries one, and E_NOTIMPL otherwise.
void SetEditorCreator(EditorCreator creator);
HRESULT CreateEngineEditor(EngineEditor** editor);

}  // namespace pl
