// PLEnrichment.exe, the resident program: one instance per session, its tray window (which starts the
// manager inside its creation), the message loop, and the end of it all.
#include <windows.h>

#include "common/services/Log.h"
#include "common/services/MessageFilter.h"
#include "common/wire/WireProtocol.h"
#include "tray/EditorBrowser.h"
#include "tray/HookLibraries.h"
#include "tray/PLTray.h"
#include "tray/StartupServices.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    pl::SetProgramInstance(instance);
    pl::AdmitMessagesFromLowerIntegrity({WM_COMMAND});
    pl::SingleInstanceMutex singleInstance;
    if (!singleInstance.CheckSingleInstance()) {
        pl::NotifyRunningInstance();
        return 0;
    }
    pl::StartLoggerOnStartup();
    pl::PrepareEditorBrowser();

    int exitCode = 0;
    {
        pl::PLTray tray;
        if (tray.CreateTrayWindow()) {
            tray.SetReadyTitle();
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            exitCode = static_cast<int>(message.wParam);
        }
    }
    pl::EndEditorBrowser();
    return exitCode;
}
