#include "tray/CloseAppDlg.h"

#include "common/framework/Guard.h"
#include "common/resident/StartupSetting.h"
#include "tray/TrayResources.h"

namespace pl {

CloseAppDlg::CloseAppDlg() : loadOnStart_(ReadRegistryYesNo(L"LoadOnStart", true)) {}

INT_PTR CloseAppDlg::DoModal(HWND owner) {
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CLOSE_APP), owner, &CloseAppDlg::DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

RECT CloseAppDlg::PlaceDialog(const RECT& dialog, HWND owner, const RECT& workArea) {
    const int width = dialog.right - dialog.left;
    const int height = dialog.bottom - dialog.top;
    RECT around = workArea;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
    RECT placed;
    placed.left = around.left + (around.right - around.left - width) / 2;
    placed.top = around.top + (around.bottom - around.top - height) / 2;
    if (placed.left + width > workArea.right) placed.left = workArea.right - width;
    if (placed.top + height > workArea.bottom) placed.top = workArea.bottom - height;
    if (placed.left < workArea.left) placed.left = workArea.left;
    if (placed.top < workArea.top) placed.top = workArea.top;
    placed.right = placed.left + width;
    placed.bottom = placed.top + height;
    return placed;
}

INT_PTR CALLBACK CloseAppDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    CloseAppDlg* self = reinterpret_cast<CloseAppDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self) return FALSE;
    return GuardCall<INT_PTR>(L"CloseAppDlg", FALSE, [&] { return self->OnMessage(dialog, message, wParam); });
}

INT_PTR CloseAppDlg::OnMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
    case WM_INITDIALOG: {
        CheckDlgButton(dialog, IDC_LOAD_ON_STARTUP, loadOnStart_ ? BST_CHECKED : BST_UNCHECKED);
        RECT rect = {}, workArea = {};
        GetWindowRect(dialog, &rect);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
        const RECT placed = PlaceDialog(rect, GetWindow(dialog, GW_OWNER), workArea);
        SetWindowPos(dialog, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const bool checked = SendDlgItemMessageW(dialog, IDC_LOAD_ON_STARTUP, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (checked != loadOnStart_) SetLoadOnStart(checked);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace pl
