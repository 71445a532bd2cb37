#pragma once
// The editor server of the resident program: a hidden window of class "PLEngineServerProxy" that owns an
// engine object of its own, so that one editor serves every application on the desktop. Client
// processes find the window by its class and send it their requests; the engine calls back into the
// server through its events listener.
//
// What the resident program's start-up and shutdown need is here: the window, the engine, the hidden
// editor made at start, the editor brought to the front, and the orderly end. The request protocol of
// the clients (WM_PL_PROXY_CONNECT to WM_PL_PROXY_EDITOR_BUSY and the PLCD_PROXY_ packets) is served by
// OnRequest, whose table is still empty: until it is filled no client connects, so the listener's
// answers to a client (the assigned words, a delivered text) have no one to go to yet.

#include <windows.h>

#include <string>
#include <vector>

#include "PLEngine.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "engine/EngineEventsListener.h"

namespace pl {

// One word on the proxy wire: its start in the plain text (UTF-16 units), its id (0 from a client), text.
struct ProxyWordEntry {
    int startPosition = 0;
    int wordId = 0;
    std::wstring text;
};

class PLEngineServerProxy : public IPLEngineEventsListener {
public:
    PLEngineServerProxy();
    // Shutdown.
    ~PLEngineServerProxy();
    PLEngineServerProxy(const PLEngineServerProxy&) = delete;
    PLEngineServerProxy& operator=(const PLEngineServerProxy&) = delete;

    // The hidden top-level window (no parent, never shown); true when it exists afterwards.
    bool CreateHiddenWindow();
    // The engine object (CoCreateInstance of Enrichment with CLSCTX_ALL, OleRun, IEnrichment), told to
    // call this server's listener. S_OK when it exists already. A failure shows the box "Failed to
    // create a required object - Please contact support" and returns the error; the server then answers
    // every request that needs the engine with 0.
    HRESULT CreateEngine();
    // The hidden editor, made before the first check so that it opens at once: the engine's CheckText
    // with no parent, notifyWindow, the special text "!@#INIT_HIDDEN!@#" and a multi-line editor.
    // E_POINTER without an engine.
    HRESULT PreloadHiddenEditor(HWND notifyWindow);
    // The engine's editor window brought to the front without the focus; the editor window, or null.
    HWND BringEditorToFront();
    // Releases the engine, destroys the window and handles what was still queued for it, tells a
    // connected client that the server ends (WM_PL_PROXY_SHUTDOWN) after giving the activation back to
    // the client's parent window, and forgets the client and the word lists. Safe to repeat.
    void Shutdown();

    HWND Window() const { return window_.Handle(); }
    bool HasEngine() const { return static_cast<bool>(engine_); }
    IEnrichment* Engine() const { return engine_.Get(); }

    // IPLEngineEventsListener: the words of the client's text go to the engine, the ids the engine gives
    // them are collected for the client.
    int EnumerateWords(EnumerateWordsCallback callback, void* user) override;
    void SetText(const wchar_t* text) override;
    void AssignIdToWord(const wchar_t* wordText, int wordId, int startPosition) override;
    void AssignIdToWordsDone() override;
    void HighlightPhrase(const wchar_t* phraseText, int phraseId, int phraseColor, int startPosition) override;
    void HighlightPhrasesDone() override;

private:
    class ServerWindow : public WindowBase {
    public:
        explicit ServerWindow(PLEngineServerProxy& owner) : owner_(owner) {}

    protected:
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    private:
        PLEngineServerProxy& owner_;
    };

    // The clients' requests and the engine's notifications that reach this window; false for what the
    // server does not handle.
    bool OnRequest(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void EndClient();

    ServerWindow window_{*this};
    std::vector<ProxyWordEntry> receivedWords_;
    std::vector<ProxyWordEntry> assignedWords_;
    HWND clientWnd_ = nullptr;
    HWND clientParentWnd_ = nullptr;
    ComPtr<IEnrichment> engine_;
};

}  // namespace pl
