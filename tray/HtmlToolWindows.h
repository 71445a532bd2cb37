#pragma once
// The HTML windows that other processes ask the manager for: the tool window of an HTML window request
// (PLCD_OPEN_HTML_WINDOW, 0x6666) and the floating button's how-to (WM_PL_SHOW_FB_HOWTO, 1131), each an
// engine GenericHtmlWindow object made when it is first needed and kept until the manager's shutdown.
//
// A request made on the resident program's own thread (the editor page's script) is served as it
// comes; one from any other thread or process may open only an http or https address or a page inside
// the html folder (core/MailboxRules.h).

#include <windows.h>

#include <string>

#include "PLEngine.h"
#include "common/core/ManagerPackets.h"
#include "common/framework/ComPtr.h"

namespace pl {

class HtmlToolWindows {
public:
    // How a window object is made: the engine's GenericHtmlWindow class unless a test gives another.
    // Returns the one it replaces; null restores the engine's.
    typedef HRESULT (*WindowCreator)(IGenericHtmlWindow** window);
    static WindowCreator SetWindowCreatorForTesting(WindowCreator creator);
    // The html folder the pages of a request must lie in (with its backslash); empty restores the
    // program's own (FindHtmlFolder).
    static void SetHtmlFolderForTesting(const std::wstring& folder);

    // 1, or 0 when the window object cannot be made or the request is not for its sender.
    LRESULT OpenRequest(const HtmlWindowRequest& request, bool fromOwnThread, HWND manager);
    // 1, or 0 when the window object cannot be made.
    LRESULT ShowFloatingButtonHowTo(HWND manager);
    // The manager's shutdown: the how-to released, the tool window shut down and released.
    void Shutdown();

    // A window object into window when it holds none (the creator above, so tests' doubles serve the
    // notifier's popup too); failures are logged.
    static HRESULT Create(ComPtr<IGenericHtmlWindow>& window);

private:
    static std::wstring HtmlFolder();

    ComPtr<IGenericHtmlWindow> howTo_;
    ComPtr<IGenericHtmlWindow> toolWindow_;
};

}  // namespace pl
