#pragma once
// The Word document window of both doubles (class "_WwG", the class the hook library looks for): it
// paints the document's text, takes the focus, and is repainted by the document after every change.

#include <windows.h>

#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "testing/officedoubles/WordObjects.h"

namespace pl::officedouble {

inline constexpr wchar_t kDocumentWindowClass[] = L"_WwG";

class DocumentView : public WindowBase {
public:
    static bool RegisterClass();

    // A child of parent filling its client area, showing document.
    HWND Open(HWND parent, WordDocumentObject* document);
    void FitParent();

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Paint(HWND window);

    ComPtr<WordDocumentObject> document_;
};

}  // namespace pl::officedouble
