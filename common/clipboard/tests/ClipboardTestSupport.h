#pragma once
// Tools for the clipboard tests: the peer program in another process, a clipboard owner window of the
// test's own thread, the process's committed memory and a collector of log records.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "common/clipboard/tests/ClipboardFixtures.h"
#include "testing/support/Peer.h"

// Runs the peer with its command line (serving this thread's windows meanwhile); true when it ended
// with 0.
bool RunPeer(const std::wstring& arguments);

// The peer holding the clipboard open: from Start until Release (or until holdMs pass on its own).
class PeerHoldingClipboard {
public:
    PeerHoldingClipboard();
    ~PeerHoldingClipboard();
    // True once the peer has the clipboard open.
    bool Start(DWORD holdMs);
    // Lets the peer close the clipboard and waits for it to end.
    bool Release();

private:
    std::wstring openedName_, releaseName_;
    HANDLE opened_ = nullptr, release_ = nullptr;
    pltest::PeerProcess peer_;
};

// A window of the calling thread that owns what it puts on the clipboard, the way the application that
// hosts the hook library owns its own clipboard data. With sabotage on, it closes the clipboard when
// asked to give up its data (WM_DESTROYCLIPBOARD), so the emptying thread loses its open clipboard.
class LocalClipboardOwner {
public:
    LocalClipboardOwner();
    ~LocalClipboardOwner();
    // Opens the clipboard as owner, empties it, puts the (format, handle) pairs and closes it.
    bool Put(const std::vector<std::pair<UINT, HANDLE>>& items);
    void SetSabotage(bool on) { sabotage_ = on; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
    bool sabotage_ = false;
};

// Memory committed by this process, in bytes.
SIZE_T CommittedBytes();

// The clipboard's current CF_UNICODETEXT up to its NUL, read directly ("<closed>" when it cannot be
// opened, "<none>" when there is no text).
std::wstring CurrentClipboardText();
// The formats on the clipboard, in enumeration order.
std::vector<UINT> CurrentFormats();

struct LogLine {
    int severity;
    int category;
    std::wstring message;
};

// A window of class "PLLOGGER" on the calling thread that keeps the records of this process.
class LogCollector {
public:
    LogCollector();
    ~LogCollector();
    std::vector<LogLine> Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
    std::vector<LogLine> lines_;
};
