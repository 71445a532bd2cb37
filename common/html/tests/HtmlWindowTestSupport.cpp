#include "common/html/tests/HtmlWindowTestSupport.h"

namespace pltest {

HRESULT TestHtmlWindow::Build(bool visible, const RECT* rect) {
    const RECT fallback = {40, 40, 640, 480};
    const DWORD style = WS_POPUP | WS_SYSMENU | (visible ? WS_VISIBLE : 0);
    if (!CreateHtmlWindow(nullptr, rect ? rect : &fallback, L"Html window test", style)) return E_FAIL;
    TrimSystemMenu();
    HRESULT hr = CreateBrowserControl();
    if (SUCCEEDED(hr)) hr = InstallSecurityManager();
    if (SUCCEEDED(hr)) AdviseBrowserEvents(true);
    return hr;
}

HRESULT TestHtmlWindow::OnPageLoaded(IDispatch* browserObject, VARIANT* url) {
    LoadedPage page;
    page.url = url && V_VT(url) == VT_BSTR ? V_BSTR(url) : L"";
    page.frame = IsFrameEvent(browserObject);
    loadedPages.push_back(page);
    return S_OK;
}

void SetCtrlState(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    keys[VK_LCONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

}  // namespace pltest
