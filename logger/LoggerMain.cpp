#include <windows.h>

#include "logger/LogFiles.h"
#include "logger/LoggerWindow.h"

namespace pl {
namespace {

// The log viewer: lists the log records of every process of the system and writes them to the HTML
// log in the temporary folder.
int RunLogViewer(HINSTANCE instance, int showCommand) {
    // The HTML log outlives the window: it is closed, with its footer, as the program returns.
    CNULLLock lock;
    CrtFileOpener files;
    AnsiCodePageEncoder encoder;
    CHtmlLogger log(files, encoder, lock);
    ShellExecuteShower shower;

    LoggerWindow window(instance, log, shower);
    if (!window.InitInstance(showCommand)) return 0;
    return RunMessageLoop(instance);
}

}  // namespace
}  // namespace pl

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return pl::RunLogViewer(instance, showCommand);
}
