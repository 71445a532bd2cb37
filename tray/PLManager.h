#pragma once
// The resident program's coordinator and mailbox: a hidden window titled "How to use Penlark" that every
// other process finds, and the owner of what the program runs: the engine, the editor server, the hot
// key and its requests, the 32-bit keyboard hook, the dictionary mouse hook, the word-capture component,
// the 64-bit companion. Each of those is a small object of its own; the manager starts them in a fixed
// order (Init, then Start) and ends them in a fixed order (Shutdown, repeated while another process's
// window is still open, then Uninit).

#include <windows.h>

#include <memory>
#include <string>

#include "PLEngine.h"
#include "common/core/ManagerPackets.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "common/proxy/PLEngineServerProxy.h"
#include "tray/AutoCheckNotifier.h"
#include "tray/ComponentObjects.h"
#include "tray/DictModeHtmlWindow.h"
#include "tray/EmailCheckRequests.h"
#include "tray/HookLibraries.h"
#include "tray/HotkeyRequests.h"
#include "tray/HtmlToolWindows.h"
#include "tray/HttpRequestsHandler.h"
#include "tray/Tray64Companion.h"
#include "tray/TrayEditorClient.h"
#include "tray/WordCapture.h"

namespace pl {

class CopyDataPacket;

class PLManager : public WindowBase, private HotkeyRequests::Host, private AutoCheckNotifier::Host {
public:
    static constexpr int kInitDone = 0;
    static constexpr int kInitNoEngine = 2;

    PLManager();
    // Uninit first.
    ~PLManager() override;

    // The engine, the message filter, this window, the editor server. kInitNoEngine when the engine
    // could not be created: then nothing else is set up and the manager stays uninitialised.
    int Init(HWND trayWindow);
    // First use, the hidden editor, the dictionary shortcut, the capture component, the hot key, the
    // Outlook security manager, the 64-bit companion. False when not initialised.
    bool Start();

    bool SetKeyboardHook(bool on) override;
    bool SetMouseHook(bool on);
    bool SetHotkeyMode(bool on);
    bool SetDictionaryShortcut(bool on);
    bool LoadCaptureComponent(bool load);
    bool StartTray64(bool outlook64) { return tray64_.Start(outlook64); }
    bool StopTray64() { return tray64_.Stop(); }

    // The engines and windows go; false while a system window of another process is still open (it was
    // asked to close). Safe to repeat.
    bool Shutdown();
    // The full clean-up. The keyboard hook is removed also when the manager never got initialised.
    void Uninit();

    // The tray's commands.
    bool OnStartWriting(bool forced);
    void OnOpenWelcome();
    void OnOpenDictionary();
    void OnOpenTemplates();
    void OnOpenSettings();
    void OnOpenHelp();

    bool IsInitialised() const { return initialised_; }
    bool IsStarted() const { return started_; }
    HotkeyRequests& Requests() { return requests_; }
    PLEngineServerProxy& ServerProxy() { return serverProxy_; }
    // The text document handler that opens the editor for the tray (none in this build).
    void SetEditorClient(std::unique_ptr<TrayEditorClient> client) { editorClient_ = std::move(client); }

    // What the mailbox keeps for the dictionary (the later dictionary shortcut reads it).
    const std::wstring& TranslateText() const { return translateText_; }
    const std::wstring& CapturedWord() const { return capturedWord_; }
    HWND FloatingButtonWindow() const { return floatingButtonWindow_; }

    // The operations that the notifier and the dictionary shortcut complete; the mailbox calls them.
    // A sentence from the typing watch (0x1234): the window it came from is remembered.
    bool SendNotifierSentence(HWND target, const std::wstring& sentence);
    // The sentence before the caret (1125, lParam the caret's client position from the typing watch):
    // taken through the word-capture component at the caret's window and sent to the notifier.
    void OnCaretPosition(LPARAM lParam);
    static constexpr int kCaretPointOffset = 10;
    static constexpr int kCaretTextUnits = 150;
    // The dictionary request at a screen point (1138 after 0x4444).
    void OnDictionaryShortcut(HWND target, int x, int y, int x2, int y2);
    // The capture of the dictionary's word (tests record its failure box instead of showing it).
    WordCapture& DictionaryCapture() { return wordCapture_; }
    AutoCheckNotifier& Notifier() { return notifier_; }

    static bool IsOutlook64Bit();
    static bool RegisterOutlookSecurityManager();
    // The hot key's virtual key: ShortCutID.
    static UINT HotkeyCode();

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // HotkeyRequests::Host
    HWND ManagerWindow() const override { return Handle(); }
    void BringEditorToFront() override { serverProxy_.BringEditorToFront(); }
    // AutoCheckNotifier::Host
    HWND NotifyWindow() const override { return Handle(); }
    HttpRequestsHandler* SentenceTransport() override { return httpRequests_.get(); }
    HWND FloatingButton() const override { return floatingButtonWindow_; }
    void ForgetFloatingButton() override { floatingButtonWindow_ = nullptr; }
    void StartCheckAsHotkey() override { requests_.OnHotKey(); }
    void RememberTarget(HWND target) override { requests_.SetRememberedTarget(target); }

    bool RegisterHotkey();
    void AdmitCrossProcessMessages();
    void PreloadHiddenEditor();
    void OpenDictModeWindow();
    void StartPeriodicRequests();
    // The promotion the server offers: in a window of the engine, which is made when there is none.
    void OpenPromotionWindow(const std::wstring& url, int width, int height);
    // The mailbox: every packet kind, each read within its bytes; 0 for a packet that is not complete.
    LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* packet);
    LRESULT OnStringPacket(ULONG_PTR kind, HWND sender, const CopyDataPacket& packet);
    LRESULT OnEmailCheckRequest(const EmailCheckRequest& request);
    void OnSettingsChanged();
    void ShowTextTooLongBox(HWND focus, int limit);
    void OpenEmptyDictionary();
    void OnDictionaryShortcutMessage();
    void OnTranslateTextReady();
    void OnTrayEditorClosed(int code);
    void ForwardToTray(UINT message, WPARAM wParam, LPARAM lParam);
    void CallEngineWindow(const wchar_t* name, HRESULT (*open)(IEnrichment* engine, HWND manager));

    std::unique_ptr<TrayEditorClient> editorClient_;
    PLEngineServerProxy serverProxy_;
    ComPtr<IEnrichment> engine_;
    // The periodic server requests, from Start to Uninit; the dictionary-mode window in translator mode.
    std::unique_ptr<HttpRequestsHandler> httpRequests_;
    std::unique_ptr<DictModeHtmlWindow> dictModeWindow_;
    bool shuttingDown_ = false;
    CaptureComponent capture_;
    bool initialised_ = false;
    bool started_ = false;
    bool firstUse_ = true;
    bool sampleShown_ = false;
    bool translatorMode_ = false;
    bool dictionaryShortcut_ = false;
    bool hotkeyMode_ = false;
    bool comInitialised_ = false;
    KeyboardHookLibrary keyboardHook_;
    MouseHookLibrary mouseHook_;
    bool proxyEnabled_ = false;
    HWND trayWindow_ = nullptr;
    HotkeyRequests requests_{*this};
    Tray64Companion tray64_;
    HtmlToolWindows htmlWindows_;
    EmailCheckRequests emailCheck_;
    // The dictionary's inputs from other processes, each overwritten by the next packet.
    DictionaryPoint dictionaryPoint_;
    std::wstring translateText_;
    std::wstring capturedWord_;
    std::wstring wordUnderMouse_;
    HWND floatingButtonWindow_ = nullptr;
    bool textTooLongBoxUp_ = false;
    // The word at the dictionary shortcut's point; the companion's answer lands in capturedWord_.
    WordCapture wordCapture_{capture_, capturedWord_};
    // The typed sentences' check and the hint's popup; closed in Shutdown.
    AutoCheckNotifier notifier_{*this};
};

}  // namespace pl
