#include "testing/officedoubles/DocumentView.h"

#include <string>

namespace pl::officedouble {

bool DocumentView::RegisterClass() {
    WindowClassOptions options;
    options.cursor = LoadCursorW(nullptr, IDC_IBEAM);
    options.background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    return WindowBase::RegisterWindowClass(kDocumentWindowClass, options);
}

HWND DocumentView::Open(HWND parent, WordDocumentObject* document) {
    document_ = ComPtr<WordDocumentObject>(document);
    RECT client = {};
    GetClientRect(parent, &client);
    HWND window = Create(kDocumentWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, parent, &client);
    if (window) document->SetView(window);
    return window;
}

void DocumentView::FitParent() {
    HWND window = Handle();
    if (!window) return;
    RECT client = {};
    GetClientRect(GetParent(window), &client);
    MoveWindow(window, 0, 0, client.right, client.bottom, TRUE);
}

bool DocumentView::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        result = 0;
        return true;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        result = 0;
        return true;
    case WM_DESTROY:
        if (document_) document_->SetView(nullptr);
        break;
    default:
        break;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// The paragraph marks become line ends and a cell's end mark a visible sign, so that a person looking
// at the window reads the document as Word shows it.
void DocumentView::Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    std::wstring shown;
    if (document_) {
        for (char16_t c : document_->Text().Text()) {
            if (c == u'\r') {
                shown += L"\r\n";
            } else if (c == u'\a') {
                shown += L'\x00A4';
            } else {
                shown += static_cast<wchar_t>(c);
            }
        }
    }
    RECT area = {};
    GetClientRect(window, &area);
    InflateRect(&area, -4, -4);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &area, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

}  // namespace pl::officedouble
