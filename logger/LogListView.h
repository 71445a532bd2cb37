#pragma once
// The viewer's report list: six columns, one row per record with the newest at the top, the record's
// colour as the row's text colour and alternating row backgrounds.

#include <windows.h>

#include <vector>

#include "logger/core/LogRowModel.h"

namespace pl {

const int kLogColumnCount = 6;

// A list view covering parent's client area. widths, when given, holds the widths of the columns to
// keep (as GetColumnWidths read them); missing entries take the defaults.
HWND CreateLogListView(HWND parent, const std::vector<int>* widths);

// The current widths of the six columns.
std::vector<int> GetColumnWidths(HWND list);

// A row at the top, with the record's colour as item data.
void InsertLogRow(HWND list, const LogRow& row);

// The list's window procedure: alternate row painting, and the accelerator commands that reach the
// list while it has the focus passed on to the main window.
LRESULT CALLBACK ListViewSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

// The background of row index counted from 0 at the top of the list.
COLORREF RowBackground(int index);

}  // namespace pl
