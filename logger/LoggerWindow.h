#pragma once
// The viewer's main window, of class "PLLOGGER": it receives the log records of every process of the
// system, lists them and writes them to the HTML log.

#include <windows.h>

#include <string>

#include "logger/core/HtmlLogger.h"
#include "logger/core/LogRowModel.h"

namespace pl {

// Opens the HTML log for the user at exit when "Show Log On Exit" is checked.
class LogFileShower {
public:
    virtual ~LogFileShower() = default;
    virtual void Show(const std::wstring& path) = 0;
};

class ShellExecuteShower : public LogFileShower {
public:
    void Show(const std::wstring& path) override;
};

class LoggerWindow {
public:
    LoggerWindow(HINSTANCE instance, CHtmlLogger& log, LogFileShower& shower);
    ~LoggerWindow();
    LoggerWindow(const LoggerWindow&) = delete;
    LoggerWindow& operator=(const LoggerWindow&) = delete;

    // Registers the class, creates and shows the window, lets lower-integrity senders reach it, opens
    // the HTML log and creates the list. False when the window cannot be created.
    bool InitInstance(int showCommand);

    HWND Window() const { return window_; }
    HWND List() const { return list_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnCopyData(const COPYDATASTRUCT* packet);
    bool OnCommand(WORD command);
    void DeleteAll();
    void ToggleAlwaysOnTop();
    void ToggleShowLogOnExit();
    void OnDestroy();
    // Flips the menu item's check mark; true when it is checked now.
    bool ToggleMenuCheck(UINT command);

    HINSTANCE instance_;
    CHtmlLogger& log_;
    LogFileShower& shower_;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
    LogRowBuilder rows_;
    bool showLogOnExit_ = false;
};

// GetMessageW until WM_QUIT, with the accelerators of the main window's table translated for the
// window each message is addressed to. Returns the WM_QUIT code.
int RunMessageLoop(HINSTANCE instance);

}  // namespace pl
