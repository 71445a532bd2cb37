// PLTray64.exe: the resident program is 32-bit, so it can neither map the 64-bit hook library into
// 64-bit applications nor load the 64-bit word-capture component. This small 64-bit program does both
// on its orders, and with an argument that contains "outlook64" makes sure that the 64-bit Outlook
// security manager can be created.
#include <windows.h>
#include <objbase.h>

#include <string>

#include "common/framework/Guard.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/wire/WireProtocol.h"
#include "tray64/CommandLine.h"
#include "tray64/SecurityManager64.h"
#include "tray64/Tray64Window.h"

namespace {

int RunCompanion(const wchar_t* arguments) {
    if (FindWindowW(nullptr, pl::wire::peer::kTray64Title)) {
        pl::LogMessage(pl::LogWarning, pl::LogTray, L"Another PLTray64 is already running!");
        return 0;
    }
    const HRESULT comStarted = CoInitialize(nullptr);
    const std::wstring folder = pl::GetModuleFolder(nullptr);
    int exitCode = 0;
    {
        pl::Tray64Window window(folder);
        if (window.Start()) {
            const int preparations = pl::CountOutlook64Tokens(arguments ? arguments : L"");
            for (int i = 0; i < preparations; ++i) pl::RegisterOutlookSecurityManager(folder);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            if (message.message == WM_QUIT) exitCode = static_cast<int>(message.wParam);
        } else {
            exitCode = 1;
        }
        // The window's hook and capture component go here: an installed hook is removed on the way out.
    }
    if (SUCCEEDED(comStarted)) CoUninitialize();
    return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    return pl::GuardCall(L"PLTray64", 1, [&] { return RunCompanion(arguments); });
}
