#include "tray/HtmlToolWindows.h"

#include "common/framework/ComHolders.h"
#include "common/resident/WindowPlacement.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/WindowUtils.h"
#include "common/win/WideText.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "tray/core/MailboxRules.h"

namespace pl {

namespace {

const int kHowToWidth = 318;
const int kHowToHeight = 331;

HtmlToolWindows::WindowCreator g_creator = nullptr;
std::wstring g_htmlFolderForTesting;

HRESULT CreateEngineWindow(IGenericHtmlWindow** window) {
    return CoCreateInstance(CLSID_GenericHtmlWindow, nullptr, CLSCTX_ALL, IID_IGenericHtmlWindow,
                            reinterpret_cast<void**>(window));
}

RECT WorkArea() {
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

}  // namespace

HtmlToolWindows::WindowCreator HtmlToolWindows::SetWindowCreatorForTesting(WindowCreator creator) {
    const WindowCreator previous = g_creator;
    g_creator = creator;
    return previous;
}

void HtmlToolWindows::SetHtmlFolderForTesting(const std::wstring& folder) { g_htmlFolderForTesting = folder; }

std::wstring HtmlToolWindows::HtmlFolder() {
    return g_htmlFolderForTesting.empty() ? FindHtmlFolder(GetCurrentModule()) : g_htmlFolderForTesting;
}

HRESULT HtmlToolWindows::Create(ComPtr<IGenericHtmlWindow>& window) {
    if (window) return S_OK;
    const HRESULT hr = g_creator ? g_creator(window.Out()) : CreateEngineWindow(window.Out());
    if (SUCCEEDED(hr) && window) return S_OK;
    LogMessage(LogError, LogTray, L"The HTML window object could not be created (hr=%#x)", hr);
    window.Reset();
    return FAILED(hr) ? hr : E_POINTER;
}

LRESULT HtmlToolWindows::OpenRequest(const HtmlWindowRequest& request, bool fromOwnThread, HWND manager) {
    const std::wstring folder = HtmlFolder();
    const HtmlWindowDecision decision = DecideHtmlWindowRequest(request.text, request.isUrl != 0, fromOwnThread,
                                                                ToU16(folder));
    if (decision.action == HtmlWindowAction::Nothing) return 1;
    if (decision.action == HtmlWindowAction::Refused) {
        LogMessage(LogWarning, LogTray, L"An HTML window request from another process for '%s' (isUrl %d) is refused",
                   ToWide(request.text.substr(0, 256)).c_str(), request.isUrl);
        return 0;
    }
    if (FAILED(Create(toolWindow_))) return 0;

    const RECT area = WorkArea();
    const WindowPlacementRect placed =
        PlaceHtmlWindow(request.left, request.top, request.width, request.height,
                        {static_cast<int32_t>(area.left), static_cast<int32_t>(area.top),
                         static_cast<int32_t>(area.right), static_cast<int32_t>(area.bottom)});
    const RECT rect = {placed.left, placed.top, placed.right, placed.bottom};
    Bstr caption(ToWide(request.caption));
    const INT64 notify = HandleToWire(manager);
    INT64 created = 0;
    HRESULT hr = S_OK;
    switch (decision.action) {
    case HtmlWindowAction::ShowHtml: {
        Bstr base(L"gui"), html(ToWide(request.text));
        hr = toolWindow_->ShowHtmlWithBase(0, notify, caption.Get(), rect, base.Get(), html.Get(), &created);
        break;
    }
    case HtmlWindowAction::ShowUrl: {
        Bstr url(ToWide(request.text));
        hr = toolWindow_->ShowUrl(0, notify, caption.Get(), rect, url.Get(), &created);
        break;
    }
    case HtmlWindowAction::ShowFile: {
        Bstr pageFolder(ToWide(decision.folder)), path(ToWide(decision.path));
        hr = toolWindow_->ShowHtmlFile(0, notify, caption.Get(), rect, pageFolder.Get(), path.Get(), &created);
        break;
    }
    default:
        break;
    }
    if (FAILED(hr)) LogMessage(LogError, LogTray, L"The HTML window did not show the request (hr=%#x)", hr);
    return 1;
}

LRESULT HtmlToolWindows::ShowFloatingButtonHowTo(HWND manager) {
    if (const HWND shown = FindWindowW(nullptr, wire::peer::kFloatingButtonHowToTitle)) {
        ActivateWindow(shown, false);
        return 1;
    }
    if (FAILED(Create(howTo_))) return 0;
    Bstr caption(wire::peer::kFloatingButtonHowToTitle), folder(L"floatingButton_howto"), file(L"index.html");
    const RECT rect = GetCenteredWorkAreaRect(kHowToWidth, kHowToHeight);
    INT64 created = 0;
    const HRESULT hr = howTo_->ShowHtmlFile(0, HandleToWire(manager), caption.Get(), rect, folder.Get(), file.Get(),
                                            &created);
    if (FAILED(hr)) LogMessage(LogError, LogTray, L"The floating button's how-to did not open (hr=%#x)", hr);
    return 1;
}

void HtmlToolWindows::Shutdown() {
    howTo_.Reset();
    if (toolWindow_) {
        toolWindow_->Shutdown();
        toolWindow_.Reset();
    }
}

}  // namespace pl
