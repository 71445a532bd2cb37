#pragma once
// The host's ambient properties for the WebBrowser control. The control asks its host what to
// download: pictures, videos and background sounds, nothing else restricted (DLCTL_DLIMAGES |
// DLCTL_VIDEOS | DLCTL_BGSOUNDS). Every other ambient property is unknown to this host.

#include <windows.h>
#include <oaidl.h>

#include "common/framework/ComObject.h"

namespace pl {

class CAmbientDispatch : public ComObject<CAmbientDispatch, IDispatch> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<CAmbientDispatch, IDispatch>(IID_IDispatch),
    };

    static const LONG kDownloadControl = 0x70;

    // The type information of IDispatch from the standard OLE type library.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    // Ambient properties are asked for by DISPID only.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // DISPID_AMBIENT_DLCONTROL: VT_I4 0x70. Anything else: DISP_E_MEMBERNOTFOUND.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override;
};

}  // namespace pl
