#pragma once
// What the hook library's tests across processes share: the library installed for the whole desktop
// from this process, a stand-in for the resident program's manager window that answers the trigger
// key's query and keeps what the hook sends it, the applications the hook is mapped into, the user's
// clipboard before and after, and the trigger key as the resident program injects it.

#include <windows.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/clipboard/tests/ClipboardFixtures.h"
#include "common/framework/Window.h"
#include "testing/programfolder/ProgramFolder.h"

class LogObserver;

namespace hooktest {

std::string Narrow(const std::wstring& text);

// One message or packet that reached the stand-in manager.
struct ManagerMail {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    ULONG_PTR kind = 0;      // WM_COPYDATA: dwData
    std::wstring text;       // WM_COPYDATA: the UTF-16 payload up to its 0 unit
    DWORD bytes = 0;         // WM_COPYDATA: cbData
};

// A window titled "How to use Penlark" on this thread: it answers each WM_PL_QUERY_HOTKEY_MODE with the
// next of the modes given (0 when none is left) and keeps everything else the hook sends.
class StandInManager : public pl::WindowBase {
public:
    StandInManager();
    ~StandInManager() override;
    void Answer(uint32_t mode) { modes_.push_back(mode); }
    int Queries() const { return queries_; }
    const std::vector<ManagerMail>& Mail() const { return mail_; }
    int Count(UINT message) const;
    const ManagerMail* Last(UINT message) const;
    void Clear() {
        mail_.clear();
        queries_ = 0;
    }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    std::deque<uint32_t> modes_;
    int queries_ = 0;
    std::vector<ManagerMail> mail_;
};

// The hook library of this tree's bin folder (or at a full path), loaded and installed for every thread of the desktop, as
// the resident program does; removed again (and its processes poked so that they let it go) at the end.
class GlobalHook {
public:
    explicit GlobalHook(const std::wstring& library = L"Hookwire.dll");
    ~GlobalHook();
    bool Installed() const { return installed_; }
    BOOL InstallAgain(HHOOK* out);
    BOOL Uninstall();

private:
    HMODULE module_ = nullptr;
    bool installed_ = false;
};

// pl_hook_target in a process of its own (started from path, by default the one beside the tests). Its
// control is the edit control, or in the Internet Explorer modes the document's window, whose text is
// its markup.
class Target {
public:
    Target(const std::wstring& title, const std::wstring& mode, const std::wstring& program = std::wstring());
    bool Ready() const { return edit_ != nullptr; }
    HWND Window() const { return window_; }
    HWND Edit() const { return edit_; }
    DWORD ProcessId() const { return process_.Id(); }
    pltest::ChildProcess& Process() { return process_; }
    // In front with its edit control focused.
    bool BringToFront();
    bool SetText(const std::wstring& text);
    std::wstring Text() const;
    bool Select(int start, int end);
    void Selection(DWORD& start, DWORD& end) const;
    // Returns once the target has handled every key that was sent before: F24 goes in behind them, and
    // its record comes when the target gets to it. The record's count is given, since one comes per call.
    bool Settle(LogObserver& observer);
    // A record the target writes ("trigger down", "trigger up").
    std::wstring Record(const std::wstring& what) const { return L"[hook target " + title_ + L"] " + what; }

private:
    std::wstring title_;
    pltest::ChildProcess process_;
    HWND window_ = nullptr;
    HWND edit_ = nullptr;
    int settled_ = 0;
};

// The trigger key, as the resident program injects it after the hot key.
void PressTriggerKey();

// The user's clipboard: a text, "HTML Format", a bitmap (CF_DIB) and a metafile, put by this process.
struct ClipboardSnapshot {
    Bytes text, html, dib, metafile;
    bool opened = false;
    bool operator==(const ClipboardSnapshot& other) const {
        return opened == other.opened && text == other.text && html == other.html && dib == other.dib &&
               metafile == other.metafile;
    }
};
ClipboardSnapshot TakeClipboardSnapshot();
std::string Describe(const ClipboardSnapshot& snapshot);

// A text of n units in words and sentences (so that a check of it means something).
std::wstring MakeText(size_t units);

}  // namespace hooktest
