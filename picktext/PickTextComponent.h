#pragma once
// The word-capture component's three objects: the capture object (kept by the resident program while
// the dictionary shortcut may need it), the request it is given for each capture, and the result with
// the texts it found. The capture reads the control under the point through its own messages
// (ControlText.h); the texts it takes from there follow picktext/core/TextAtPoint.h.

#include <windows.h>

#include "common/framework/ComHolders.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/resident/CaptureComponent.h"

namespace pl {

// What a request holds, as the capture reads it.
struct PickTextRequestValues {
    LONG count = 0;
    LONG reserved = 0;
    HWND window = nullptr;
    POINT point = {};
    POINT second = {};
    LONG flags = 0;
};

// The component's own request objects answer this (not published): a request object of any other
// origin is refused instead of being taken for one of ours.
struct IPickTextRequestValues : public IUnknown {
    virtual const PickTextRequestValues& STDMETHODCALLTYPE Values() = 0;
};

}  // namespace pl

// {0BE3E9E8-10EA-46BC-BB77-C5B62B341C86}
__CRT_UUID_DECL(pl::IPickTextRequestValues, 0x0be3e9e8, 0x10ea, 0x46bc, 0xbb, 0x77, 0xc5, 0xb6, 0x2b, 0x34, 0x1c, 0x86)

namespace pl {

extern const IID IID_IPickTextRequestValues;

class PickTextRequest : public ComObject<PickTextRequest, IPickTextRequest, IPickTextRequestValues> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<PickTextRequest, IPickTextRequest>(IID_IPickTextRequest),
        InterfaceEntryOf<PickTextRequest, IPickTextRequestValues>(IID_IPickTextRequestValues),
    };

    STDMETHODIMP SetCount(LONG count) override;
    STDMETHODIMP SetReserved(LONG value) override;
    STDMETHODIMP SetWindow(INT64 window) override;
    STDMETHODIMP SetX(LONG x) override;
    STDMETHODIMP SetY(LONG y) override;
    STDMETHODIMP SetX2(LONG x) override;
    STDMETHODIMP SetY2(LONG y) override;
    STDMETHODIMP SetFlags(LONG flags) override;
    const PickTextRequestValues& STDMETHODCALLTYPE Values() override { return values_; }

private:
    PickTextRequestValues values_;
};

class PickTextResult : public ComObject<PickTextResult, IPickTextResult> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<PickTextResult, IPickTextResult>(IID_IPickTextResult),
    };

    STDMETHODIMP GetWord(BSTR* text) override;
    STDMETHODIMP GetTextBefore(BSTR* text) override;
    STDMETHODIMP GetTextBetween(BSTR* text) override;

    Bstr word, textBefore, textBetween;  // null: not asked for, or nothing there
};

class PickTextCapture : public ComObject<PickTextCapture, IPickTextCapture> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<PickTextCapture, IPickTextCapture>(IID_IPickTextCapture),
    };

    // E_INVALIDARG for a request of another component; S_OK with a result in every other case (its
    // texts null when the window is no control this component reads).
    STDMETHODIMP Capture(IUnknown* request, IUnknown** result) override;
    STDMETHODIMP Stop() override;
    // The caret of the foreground window's thread: its window and its screen position; S_FALSE (and
    // zeros) when that thread shows none.
    STDMETHODIMP GetCaret(INT64* window, LONG* x, LONG* y) override;
};

}  // namespace pl
