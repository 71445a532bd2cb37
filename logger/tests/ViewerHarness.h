#pragma once
// Test tools for the log viewer: a private temporary folder, the viewer program started in it, its
// list read through the list view's own messages across the process boundary, and polling with a
// deadline.

#include <windows.h>

#include <string>

#include "testing/support/Peer.h"

// The folder of this test program, ending in a backslash.
inline std::wstring ProgramFolder() { return pltest::TestBinFolder(); }

// Polls condition every few milliseconds until it holds or timeoutMs passes.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 20000) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start > timeoutMs) return condition();
        Sleep(10);
    }
}

// A fresh folder under this process's temporary folder, with a name the ANSI code page cannot spell;
// removed with the HTML log in it at the end.
class ScopedTempFolder {
public:
    ScopedTempFolder();
    ~ScopedTempFolder();
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    const std::wstring& Path() const { return path_; }  // ends in a backslash
    std::wstring LogPath() const { return path_ + L"PenlarkLog.htm"; }
    // The bytes of the HTML log; empty when it cannot be read.
    std::string ReadLog() const;

private:
    std::wstring path_;
};

// PLLogger.exe from this program's folder, started with TMP and TEMP naming tempFolder.
class ViewerProcess {
public:
    explicit ViewerProcess(const std::wstring& tempFolder);
    ~ViewerProcess();
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    // Starts the program and waits for its main window and list; false (with a reason) otherwise.
    bool Start(std::wstring& error);
    // Asks the window to close and waits for the program to end; false when it did not end.
    bool Close();

    HWND Window() const { return window_; }
    HWND List() const;  // the current list view (Delete All makes a new one)
    HANDLE Process() const { return process_.Handle(); }
    DWORD ProcessId() const { return process_.ProcessId(); }
    DWORD ThreadId() const { return process_.MainThreadId(); }

private:
    std::wstring tempFolder_;
    pltest::PeerProcess process_;
    HWND window_ = nullptr;
};

// Reads another process's list view: the messages carry pointers into a buffer allocated in that
// process, which is then read back.
class RemoteListView {
public:
    RemoteListView(HANDLE process, HWND list);
    ~RemoteListView();
    RemoteListView(const RemoteListView&) = delete;
    RemoteListView& operator=(const RemoteListView&) = delete;

    int Count() const;
    std::wstring Text(int row, int column) const;
    LPARAM Data(int row) const;
    std::wstring ColumnTitle(int column) const;
    int ColumnWidth(int column) const;

private:
    HANDLE process_;
    HWND list_;
    char* remote_ = nullptr;
};

// Sends a WM_COPYDATA packet to window with these bytes; returns the answer.
LRESULT SendCopyData(HWND window, ULONG_PTR kind, const void* data, DWORD size);

// "dd/mm/yyyy hh:mm:ss" as a file time; false when the text does not have that form.
bool ParseRecordTime(const std::wstring& text, ULONGLONG& fileTime);
ULONGLONG NowAsFileTime();
