#pragma once
// The outside word-capture component PickTextX (a 64-bit build PickTextX_x64), loaded from the program
// folder by module name and DllGetClassObject: its capture object's class and interface as this system
// calls them. The ids are this system's own choice, fixed here for the component and for the programs
// that load it (the resident program and its 64-bit companion).

#include <windows.h>
#include <unknwn.h>

namespace pl {

extern const CLSID CLSID_PickTextCapture;  // {CF0365E7-BF0E-4944-80E3-8B0227FDEE0E}

// The capture object, created once and kept while the dictionary shortcut may need it.
struct IPickTextCapture : public IUnknown {
    // The word and text at the point the request object names; the result object holds the texts.
    virtual HRESULT STDMETHODCALLTYPE Capture(IUnknown* request, IUnknown** result) = 0;
    // Ends a capture (and releases what the component holds for it).
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    // The caret of the foreground thread: its window and screen position.
    virtual HRESULT STDMETHODCALLTYPE GetCaret(INT64* window, LONG* x, LONG* y) = 0;
};

}  // namespace pl

// {D3A54159-CBA5-4D07-AEC9-B8C4CE8569D0}
__CRT_UUID_DECL(pl::IPickTextCapture, 0xd3a54159, 0xcba5, 0x4d07, 0xae, 0xc9, 0xb8, 0xc4, 0xce, 0x85, 0x69, 0xd0)

namespace pl {
extern const IID IID_IPickTextCapture;
}
