#pragma once
// The word at a screen point of a 64-bit window, through the 64-bit word-capture component
// (PickTextX_x64.dll beside this program, its objects made through its DllGetClassObject, never through
// the registry). The component is loaded on the first capture and kept until this object goes. The
// word found goes to the resident program's manager window as a PLCD_CAPTURED_WORD packet before
// Capture returns.

#include <windows.h>
#include <unknwn.h>

#include <string>

#include "common/framework/ComPtr.h"

namespace pl {

class CaptureAtPoint {
public:
    explicit CaptureAtPoint(const std::wstring& programFolder);
    ~CaptureAtPoint();
    CaptureAtPoint(const CaptureAtPoint&) = delete;
    CaptureAtPoint& operator=(const CaptureAtPoint&) = delete;

    // 1 when the capture component worked (whether or not a word was found there), else 0.
    LRESULT Capture(HWND target, int x, int y);

private:
    // An instance of the component's class, asked for IUnknown; null on failure (logged).
    ComPtr<IUnknown> CreateFromCaptureModule(REFCLSID classId);

    std::wstring path_;
    HMODULE module_ = nullptr;
};

}  // namespace pl
