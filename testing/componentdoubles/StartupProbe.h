#pragma once
// What a component double sees of the resident program at the moment it is called: which of the
// program's windows exist already. The doubles put it into their log records, so a test reads the
// start-up order from inside the program.

#include <string>

namespace pltest {

// "manager=1 proxy=1 icon=0 title=0": the manager window "How to use Penlark", the server proxy window,
// the notification-icon window and the tray window's title "PlTrayWnd".
std::wstring DescribeResidentWindows();

}  // namespace pltest
