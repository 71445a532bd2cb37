#pragma once
// The editor client: a hidden window of class "PLEngineClientProxy" in the process that owns a text (the
// hook library inside an application, or the resident program itself), through which that process
// opens the one editor of the desktop and talks to it. It finds the editor server (the window of class
// "PLEngineServerProxy" in the resident program; or, with UseSingletonPlEditor 0, a server embedded in
// this object, with its own engine, on this thread), sends the requests, and hands what comes back to
// its listener (the owner's IPLEngineEventsListener: the word ids, a delivered text) and to its notify
// window (the editor's outcome messages 1195, 1201 to 1206 and the server's end, 1276).
//
// The client lives inside other applications: every send to the server is bounded, an answer is taken
// only when it is the one that means success, and the server's packets are taken only from the server
// this client talks to (a packet names its sender in wParam).

#include <windows.h>

#include <string>
#include <vector>

#include "common/core/ProxyPackets.h"
#include "common/framework/Window.h"
#include "common/proxy/EngineEventsListener.h"
#include "common/proxy/PLEngineServerProxy.h"

namespace pl {

class PLEngineClientProxy {
public:
    // How long a request may take before the client gives up on its answer: a check may make the
    // editor, which takes a while on a slow machine.
    static const UINT kServerSendTimeoutMs = 10000;

    // useSingleton from UseSingletonPlEditor (default 1).
    PLEngineClientProxy();
    explicit PLEngineClientProxy(bool useSingleton);
    // Shuts the embedded server down, destroys the window, forgets the words, the listener and the texts.
    ~PLEngineClientProxy();
    PLEngineClientProxy(const PLEngineClientProxy&) = delete;
    PLEngineClientProxy& operator=(const PLEngineClientProxy&) = delete;

    // The owner's listener (null: none); cleared by the owner when its editor closes.
    void SetListener(IPLEngineEventsListener* listener) { listener_ = listener; }
    IPLEngineEventsListener* Listener() const { return listener_; }

    // Opens the editor for text with parent as its owner window; the editor's outcome goes to notify.
    // The listener's words go with a non-empty text. S_OK; E_ABORT when the editor is another client's
    // (or already this one's); E_FAIL without a server, without an engine behind it, or without an answer.
    HRESULT CheckText(HWND parent, HWND notify, const std::wstring& text);
    // The next part of the owner's document into the editor this client holds (the Word handler's
    // next part): the text and the listener's words as a check, with no new connect. S_OK; E_ABORT
    // when the engine refused it; E_FAIL without a server or without an open editor.
    HRESULT SendCheckText(const std::wstring& text);
    // The editor is this client's no more: the server forgets it and closes the editor. Nothing
    // without a server.
    void CloseEditor();
    // The editor's text. E_FAIL without a server; E_POINTER when no text came back during the request.
    HRESULT GetEditorText(std::wstring& text);
    // The dictionary window with word and translation (null texts as empty), owned by parent. No
    // editor is involved. S_OK (also without a server, where nothing happens).
    HRESULT OpenDictionaryWindow(const std::wstring& word, const std::wstring& translation, HWND parent);
    // The Word handler's requests while its editor is open: E_FAIL without a server or answer,
    // E_POINTER when the text did not come back.
    HRESULT GetInterWordsText(UINT afterWordId, UINT beforeWordId, UINT& updatedBeforeWordId, std::wstring& text);
    HRESULT GetWordText(UINT wordId, std::wstring& text);
    HRESULT CacheWordsPos();
    HRESULT CacheEditorText();

    // The listener's EnumerateWords callback: one word for the next check packet; always goes on (1).
    static int AddWordEntry(const wchar_t* wordText, int startPosition, void* user);

    bool IsEditorOpen() const { return editorOpen_; }
    bool UsesSingleton() const { return useSingleton_; }
    HWND Window() const { return window_.Handle(); }
    HWND ParentWindow() const { return parentWnd_; }
    HWND NotifyWindow() const { return notifyWnd_; }
    // The server used when the singleton editor is off.
    PLEngineServerProxy& EmbeddedServer() { return embeddedServer_; }

    // The owner's end, in the resident program's order: the embedded server shut down, then the window
    // destroyed with what was queued for it, the pending words and the listener forgotten.
    void ShutdownEmbeddedServer() { embeddedServer_.Shutdown(); }
    void DestroyWindow();

private:
    class ClientWindow : public WindowBase {
    public:
        explicit ClientWindow(PLEngineClientProxy& owner) : owner_(owner) {}

    protected:
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    private:
        PLEngineClientProxy& owner_;
    };

    // The server's window (found, or the embedded one made), remembered as the only sender whose
    // packets are taken; null when there is none.
    HWND FindServer();
    bool CreateClientWindow();
    // A bounded send of a request; false when it was not taken in time.
    bool SendToServer(HWND server, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer);
    // The check packet (or the empty check) and the meaning of its answer.
    HRESULT SendCheck(HWND server, const std::wstring& text);

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);

    ClientWindow window_{*this};
    HWND parentWnd_ = nullptr;
    HWND notifyWnd_ = nullptr;
    IPLEngineEventsListener* listener_ = nullptr;
    bool useSingleton_ = true;
    bool editorOpen_ = false;
    std::vector<ProxyWordEntry> pendingWords_;
    PLEngineServerProxy embeddedServer_;
    HWND serverWnd_ = nullptr;
    // What the server sent during the request under way; taken and cleared when it returns.
    bool editorTextArrived_ = false;
    std::wstring editorText_;
    UINT updatedBeforeWordId_ = 0;
    bool interWordsTextArrived_ = false;
    std::wstring interWordsText_;
    bool wordTextArrived_ = false;
    std::wstring wordText_;
};

}  // namespace pl
