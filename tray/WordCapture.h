#pragma once
// The word (or text) at a screen point of another application's window, for the dictionary shortcut:
// through the word-capture component for a 32-bit target, through the 64-bit companion for a 64-bit
// one, and never in the outside translator's own window. A capture that fails tells the user in a box
// and gives what it had (as a rule nothing); a component that is not installed gives nothing quietly.

#include <windows.h>

#include <functional>
#include <string>

namespace pl {

class CaptureComponent;

class WordCapture {
public:
    // The box a failed capture shows (no owner, caption "ERROR"); tests record it instead.
    using ErrorBox = std::function<void(const std::wstring& text)>;

    // capturedWord is where the mailbox puts the companion's answer (PLCD_CAPTURED_WORD), which arrives
    // while the capture's send to the companion is under way.
    WordCapture(CaptureComponent& component, std::wstring& capturedWord);

    void SetErrorBox(ErrorBox box) { errorBox_ = std::move(box); }

    // The word or text at point (screen coordinates) of target; the second point, the count and the
    // flags go to the component only. Empty when nothing was captured.
    std::wstring CaptureTextAtPoint(HWND target, POINT point, POINT point2, int count, bool wordFlag, int countFlag);

    // How long the companion may take to answer a capture before it counts as hung.
    static const UINT kCompanionTimeoutMs = 5000;

private:
    std::wstring CaptureIn64BitProcess(HWND target, POINT point);
    std::wstring CaptureWithComponent(HWND target, POINT point, POINT point2, int count, LONG flags);

    CaptureComponent& component_;
    std::wstring& capturedWord_;
    ErrorBox errorBox_;
};

}  // namespace pl
