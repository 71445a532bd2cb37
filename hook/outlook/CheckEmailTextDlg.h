#pragma once
// The modal dialog of the check on send: while the mail waits in Outlook's ItemSend, it shows a wait
// page, sends the mail's text as a summary request to the resident program's manager window (which
// asks the server: this library never reaches the network), shows the server's answer and keeps a copy
// of it ("LastShowCorrections.html" in the user's data folder), and returns the user's decision: send
// now (IDOK), or cancel the send (IDCANCEL), with or without the corrections editor. It also carries the
// switch that turns the check off ("Do not show this message again").

#include <windows.h>

#include <string>

#include "common/framework/ComPtr.h"
#include "hook/outlook/HTMLWindow.h"

namespace pl {

// The dialog's template and controls (the hook library's resources).
constexpr int kEmailDialogTemplate = 101;
constexpr int kEmailBrowserArea = 1001;
constexpr int kEmailShowCorrections = 1003;
constexpr int kEmailNotRecommended = 1004;
constexpr int kEmailDoNotShowAgain = 1014;

class CheckEmailTextDlg {
public:
    CheckEmailTextDlg() = default;
    ~CheckEmailTextDlg();
    CheckEmailTextDlg(const CheckEmailTextDlg&) = delete;
    CheckEmailTextDlg& operator=(const CheckEmailTextDlg&) = delete;

    // Runs the dialog modally over owner; IDOK or IDCANCEL (also when the dialog could not be made:
    // the caller then lets the mail go, see Failed).
    INT_PTR Run(HWND owner, const std::wstring& subject, const std::wstring& text);
    bool Failed() const { return failed_; }
    bool IsOpen() const { return window_ != nullptr; }
    bool ShowCorrectionsChosen() const { return showCorrections_; }
    // Back to the state before Run; ends the dialog with IDCANCEL when it is open (the resident
    // program's shutdown abandons it this way).
    void Reset();

private:
    static INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void OnWaitTimer();
    void OnDoNotShowAgain();
    void PostEmailCheck(const std::wstring& text);
    void OnAsyncPostDone(const COPYDATASTRUCT& data);
    void ShowPage(const std::wstring& html);

    HWND window_ = nullptr;
    std::wstring subject_;
    std::wstring text_;
    int dots_ = 0;
    ComPtr<HTMLWindow> html_;
    bool showCorrections_ = false;
    HBRUSH brush_ = nullptr;
    bool hintDue_ = true;
    bool failed_ = false;
};

}  // namespace pl
