#include "logger/LogListView.h"

#include <commctrl.h>

#include "common/core/BoundaryGuard.h"
#include "common/win/WideText.h"
#include "logger/LogFiles.h"
#include "logger/resource.h"

namespace pl {

namespace {

const wchar_t kOriginalProcProperty[] = L"PLLoggerListProc";
const DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LVS_REPORT;
const DWORD kListExtendedStyle = LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP;

struct ColumnDefault {
    const wchar_t* title;
    int width;
};

const ColumnDefault kColumns[kLogColumnCount] = {
    {L"Severity", 100}, {L"Category", 100}, {L"Process", 100},
    {L"Thread", 100},   {L"Time", 150},     {L"Description", 300},
};

WNDPROC OriginalProc(HWND list) { return reinterpret_cast<WNDPROC>(GetPropW(list, kOriginalProcProperty)); }

LRESULT CallOriginal(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC original = OriginalProc(list);
    return original ? CallWindowProcW(original, list, message, wParam, lParam)
                    : DefWindowProcW(list, message, wParam, lParam);
}

COLORREF RowTextColour(HWND list, int index) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!ListView_GetItem(list, &item)) return GetSysColor(COLOR_WINDOWTEXT);
    return static_cast<COLORREF>(item.lParam);
}

// The visible rows: from the top index through the top index plus the count per page, as far as
// there are items.
struct VisibleRows {
    int first;
    int last;
};

VisibleRows VisibleRowsOf(HWND list) {
    const int top = ListView_GetTopIndex(list);
    const int last = top + ListView_GetCountPerPage(list);
    const int count = ListView_GetItemCount(list);
    VisibleRows rows = {top, last < count - 1 ? last : count - 1};
    return rows;
}

bool RowBand(HWND list, int index, LONG left, LONG right, RECT& band) {
    RECT item;
    if (!ListView_GetItemRect(list, index, &item, LVIR_BOUNDS)) return false;
    band.left = left;
    band.right = right;
    band.top = item.top;
    band.bottom = item.bottom;
    return true;
}

// Lets the list paint normally, then paints every visible row that meets the update rectangle
// again with its own text colour and background.
void PaintAlternateRows(HWND list, WPARAM wParam, LPARAM lParam) {
    RECT update;
    if (wParam != 0 || !GetUpdateRect(list, &update, FALSE)) {
        CallOriginal(list, WM_PAINT, wParam, lParam);
        return;
    }
    CallOriginal(list, WM_PAINT, wParam, lParam);
    const VisibleRows rows = VisibleRowsOf(list);
    for (int i = rows.first; i <= rows.last; ++i) {
        RECT band, meet;
        if (!RowBand(list, i, update.left, update.right, band)) continue;
        if (!IntersectRect(&meet, &band, &update)) continue;
        ListView_SetTextBkColor(list, RowBackground(i));
        ListView_SetTextColor(list, RowTextColour(list, i));
        InvalidateRect(list, &band, FALSE);
        CallOriginal(list, WM_PAINT, 0, 0);
    }
}

// Fills the band of every visible row with its background; the rest of the client area below the
// header takes the even rows' colour.
void EraseAlternateRows(HWND list, HDC dc) {
    RECT client;
    GetClientRect(list, &client);
    HWND header = ListView_GetHeader(list);
    RECT headerRect;
    if (header && IsWindowVisible(header) && GetWindowRect(header, &headerRect)) {
        MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&headerRect), 2);
        if (headerRect.bottom > client.top) client.top = headerRect.bottom;
    }
    HBRUSH even = CreateSolidBrush(RowBackground(0));
    HBRUSH odd = CreateSolidBrush(RowBackground(1));
    FillRect(dc, &client, even);
    const VisibleRows rows = VisibleRowsOf(list);
    for (int i = rows.first; i <= rows.last; ++i) {
        RECT band;
        if (!RowBand(list, i, client.left, client.right, band)) continue;
        if (band.top < client.top) band.top = client.top;
        if (band.bottom > band.top) FillRect(dc, &band, i % 2 ? odd : even);
    }
    DeleteObject(even);
    DeleteObject(odd);
}

LRESULT HandleListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintAlternateRows(list, wParam, lParam);
            return 0;
        case WM_ERASEBKGND:
            EraseAlternateRows(list, reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDM_ABOUT || LOWORD(wParam) == IDM_DELETE_ALL) {
                PostMessageW(GetParent(list), WM_COMMAND, wParam, lParam);
                return 0;
            }
            break;
        case WM_NCDESTROY: {
            WNDPROC original = OriginalProc(list);
            RemovePropW(list, kOriginalProcProperty);
            SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
            return CallWindowProcW(original, list, message, wParam, lParam);
        }
    }
    return CallOriginal(list, message, wParam, lParam);
}

}  // namespace

COLORREF RowBackground(int index) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    return index % 2 ? static_cast<COLORREF>(ScaleColor(window, 95)) : window;
}

LRESULT CALLBACK ListViewSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    // Unlogged: a log record would come back to this viewer.
    return GuardBoundary<LRESULT>(0, [&] { return HandleListMessage(list, message, wParam, lParam); });
}

HWND CreateLogListView(HWND parent, const std::vector<int>* widths) {
    RECT client;
    GetClientRect(parent, &client);
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", kListStyle, 0, 0, client.right,
                                client.bottom, parent, nullptr,
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                                nullptr);
    if (list == nullptr) return nullptr;
    ListView_SetExtendedListViewStyle(list, kListExtendedStyle);
    const LONG_PTR original = GetWindowLongPtrW(list, GWLP_WNDPROC);
    SetPropW(list, kOriginalProcProperty, reinterpret_cast<HANDLE>(original));
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListViewSubclassProc));

    for (int i = 0; i < kLogColumnCount; ++i) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(kColumns[i].title);
        column.cx = widths && i < static_cast<int>(widths->size()) ? (*widths)[i] : kColumns[i].width;
        column.iSubItem = i;
        ListView_InsertColumn(list, i, &column);
    }
    return list;
}

std::vector<int> GetColumnWidths(HWND list) {
    std::vector<int> widths;
    for (int i = 0; i < kLogColumnCount; ++i) widths.push_back(ListView_GetColumnWidth(list, i));
    return widths;
}

void InsertLogRow(HWND list, const LogRow& row) {
    const std::wstring texts[kLogColumnCount] = {
        ToWide(row.severityName), ToWide(row.categoryName), ToWide(row.processText),
        ToWide(row.threadId),     ToWide(row.time),         ToWide(row.message),
    };
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 0;
    item.pszText = const_cast<wchar_t*>(texts[0].c_str());
    item.lParam = static_cast<LPARAM>(row.colour);
    const int index = ListView_InsertItem(list, &item);
    if (index < 0) return;
    for (int i = 0; i < kLogColumnCount; ++i) {
        ListView_SetItemText(list, index, i, const_cast<wchar_t*>(texts[i].c_str()));
    }
}

}  // namespace pl
