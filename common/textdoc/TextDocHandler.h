#pragma once
// One plain text taken to the desktop's editor and the user's result written back into the window it
// came from. The handler owns the client proxy to the editor server and is that proxy's listener while
// its editor is open. Two hosts use it: the hook library for a captured control (the focus-window
// object fills it in, shows the editor and passes the editor's messages on), and the resident program
// for "Start writing", where there is no target window: nothing is pasted and the host takes the
// result text itself.
//
// The result reaches the target through the clipboard. The host lends the handler a keeper of the
// user's clipboard (PasteClipboardKeeper): the user's content is saved there before the result goes in,
// and goes back once the application has taken the paste. A paste never goes anywhere but the target:
// when the target is not the foreground and focus window once activated, the paste is abandoned.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "common/proxy/EngineEventsListener.h"
#include "common/proxy/PLEngineClientProxy.h"

namespace pl {

class ClipboardBackup;

// The host's hold on the user's clipboard while a result passes through it.
class PasteClipboardKeeper {
public:
    // The backup that holds the user's clipboard; not saved when no paste is under way.
    virtual ClipboardBackup& Backup() = 0;
    // The paste keys are queued for the target: the clipboard goes back once the application took them.
    virtual void PasteKeysSent() = 0;
    // The paste is over (done by a command, or abandoned): the clipboard goes back now.
    virtual void PasteOver() = 0;

protected:
    ~PasteClipboardKeeper() = default;
};

class TextDocHandler : public IPLEngineEventsListener {
public:
    // A text longer than this is refused with a box.
    static const size_t kMaxTextLength = 3000;
    static const BYTE kRightArrowScanCode = 158;

    // The client proxy reads UseSingletonPlEditor.
    TextDocHandler();
    explicit TextDocHandler(bool useSingleton);
    // The proxy's embedded server shut down, its window destroyed, its words and listener forgotten.
    ~TextDocHandler();
    TextDocHandler(const TextDocHandler&) = delete;
    TextDocHandler& operator=(const TextDocHandler&) = delete;

    // Set by the host before ShowPLWindow.
    void SetCheckText(const std::wstring& text) { text_ = text; }
    void SetTargetWindow(HWND target) { targetWnd_ = target; }
    void SetNotifyWindow(HWND notify) { notifyWnd_ = notify; }
    void SetClipboardKeeper(PasteClipboardKeeper* keeper) { keeper_ = keeper; }

    // Opens the editor for the text. False for the text "c" (nothing happens), for a text over 3000
    // units (a warning box), and when the editor server is missing or refuses.
    bool ShowPLWindow();
    // The resident program's WM_PL_APPLY_CHANGES: the editor's text becomes the result, the unchanged
    // text when the editor gives none.
    void ReadEditorResult();
    // The hook library's WM_PL_APPLY_CHANGES: the result read as above and written into the target at
    // once (in "soffice.bin" only the target's window comes back; the paste waits for the close). A
    // second one while the same editor is open only reads the result again.
    BOOL ApplyUserChanges();
    // WM_PL_EDITOR_CLOSED: 1 accepted, 2 rejected (the result is the unchanged text, and the target's
    // selection collapses with a Right arrow).
    void OnEditorClosed(int code);
    // Writes the result into the target; true and nothing touched without a target. False when the
    // paste could not be made (the clipboard, the document, or a target that is not in front).
    bool PasteResult();

    const std::wstring& Text() const { return text_; }
    const std::wstring& ResultText() const { return resultText_; }
    bool Applied() const { return applied_; }
    HWND TargetWindow() const { return targetWnd_; }
    PLEngineClientProxy& ClientProxy() { return clientProxy_; }

    // IPLEngineEventsListener.
    int EnumerateWords(EnumerateWordsCallback callback, void* user) override;
    void SetText(const wchar_t* text) override;
    void AssignIdToWord(const wchar_t*, int, int) override {}
    void AssignIdToWordsDone() override {}
    void HighlightPhrase(const wchar_t*, int, int, int) override {}
    void HighlightPhrasesDone() override {}

    // Test seam: the keybd_event through which the handler presses keys. Null restores the system's;
    // returns the one it replaces.
    typedef void(WINAPI* KeyEventFn)(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo);
    static KeyEventFn SetKeyEventForTesting(KeyEventFn keyEvent);

private:
    // The window that gets the focus for the paste: in Outlook the window in front at the check (the
    // compose window, not the control), else the target.
    HWND PasteFocusWindow() const;
    bool PasteThroughDocument();
    void PressRightArrow();

    std::wstring resultText_;
    bool applied_ = false;
    std::wstring text_;
    // Nothing fills it: the handler gives the engine no words of its own.
    std::vector<std::pair<std::wstring, int>> wordList_;
    PLEngineClientProxy clientProxy_;
    HWND foregroundAtCheck_ = nullptr;
    HWND targetWnd_ = nullptr;
    HWND notifyWnd_ = nullptr;
    PasteClipboardKeeper* keeper_ = nullptr;
};

}  // namespace pl
