#pragma once
// The word-capture component PickTextX (a 64-bit build PickTextX_x64), loaded from the program folder
// by module name and DllGetClassObject: its three objects' classes and interfaces as this system calls
// them. The ids are this system's own choice, fixed here for the component (picktext/) and for the
// programs that load it (the resident program and its 64-bit companion).
//
// A capture names a window, a screen point (and a second one) and what to take there (the flags); its
// result object holds three texts, each null unless the request asked for it: the word under the point,
// the text before the point (up to the count, from the start of its sentence), and the text between
// the two points. The resident program keeps the last one present; the companion joins the present
// ones.

#include <windows.h>
#include <unknwn.h>

namespace pl {

extern const CLSID CLSID_PickTextCapture;  // {CF0365E7-BF0E-4944-80E3-8B0227FDEE0E}
extern const CLSID CLSID_PickTextRequest;  // {9B977E3C-F7EF-421F-9DEB-CB048FED4E80}
extern const CLSID CLSID_PickTextResult;   // {5B2C43CC-8622-405E-A77D-0EC06135ACED}

// The request's flags.
enum PickTextFlags : LONG {
    kPickWord = 1,     // the word under the point
    kPickCount = 2,    // a count is given: the text before the point, up to count characters
    kPickRange = 4,    // the second point differs from the first: the text between them
};

// The capture object, created once and kept while the dictionary shortcut may need it.
struct IPickTextCapture : public IUnknown {
    // The word and text at the point the request object names; the result object holds the texts.
    virtual HRESULT STDMETHODCALLTYPE Capture(IUnknown* request, IUnknown** result) = 0;
    // Ends a capture (and releases what the component holds for it).
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    // The caret of the foreground thread: its window and screen position.
    virtual HRESULT STDMETHODCALLTYPE GetCaret(INT64* window, LONG* x, LONG* y) = 0;
};

// The request object, made for each capture.
struct IPickTextRequest : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetCount(LONG count) = 0;
    // A second value the call sites always set to 0; the component keeps it and does nothing with it.
    virtual HRESULT STDMETHODCALLTYPE SetReserved(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWindow(INT64 window) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetX(LONG x) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetY(LONG y) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetX2(LONG x) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetY2(LONG y) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFlags(LONG flags) = 0;
};

// The result object: its three texts, read in this order (each null when not asked for or not found).
struct IPickTextResult : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetWord(BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTextBefore(BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTextBetween(BSTR* text) = 0;
};

}  // namespace pl

// {D3A54159-CBA5-4D07-AEC9-B8C4CE8569D0}
__CRT_UUID_DECL(pl::IPickTextCapture, 0xd3a54159, 0xcba5, 0x4d07, 0xae, 0xc9, 0xb8, 0xc4, 0xce, 0x85, 0x69, 0xd0)
// {2C201C7E-8739-458D-8D2D-DAF6D1DC74C3}
__CRT_UUID_DECL(pl::IPickTextRequest, 0x2c201c7e, 0x8739, 0x458d, 0x8d, 0x2d, 0xda, 0xf6, 0xd1, 0xdc, 0x74, 0xc3)
// {40E65D17-007B-45C4-96D0-0F7EFC596D7D}
__CRT_UUID_DECL(pl::IPickTextResult, 0x40e65d17, 0x007b, 0x45c4, 0x96, 0xd0, 0x0f, 0x7e, 0xfc, 0x59, 0x6d, 0x7d)

namespace pl {
extern const IID IID_IPickTextCapture;
extern const IID IID_IPickTextRequest;
extern const IID IID_IPickTextResult;
}
