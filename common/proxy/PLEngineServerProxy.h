#pragma once
// The editor server: a hidden window of class "PLEngineServerProxy" that owns an engine object of its
// own, so that one editor serves every application on the desktop. Client proxies (PLEngineClientProxy,
// in the applications' processes, or embedded in a client when the singleton editor is off) find the
// window and send it their requests; the server turns them into engine calls, and the engine's
// callbacks (it is the engine's events listener) and outcome messages (it is the engine's notify
// window) into messages to the client.
//
// One client at a time holds the editor. The server takes a client's requests only from the window of
// the client it serves (a packet names its sender in wParam), and every send to a client is bounded, so
// a hung application never hangs the resident program.
//
// Client states: none -> connected (an accepted WM_PL_PROXY_CONNECT) -> checked (its first check went
// through) -> none (its WM_PL_PROXY_CLOSE_EDITOR, the editor's close passed on, a refused first check,
// or Shutdown). A client whose window is gone is replaced by the next one that connects.

#include <windows.h>

#include <string>
#include <vector>

#include "PLEngine.h"
#include "common/core/ProxyPackets.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "common/proxy/EngineEventsListener.h"

namespace pl {

class CopyDataPacket;
class PacketWriter;

class PLEngineServerProxy : public IPLEngineEventsListener {
public:
    // How the server makes its engine: the system's Enrichment object unless a test gives another.
    // Returns the one it replaces; null restores the system's.
    typedef HRESULT (*EngineCreator)(IEnrichment** engine);
    static EngineCreator SetEngineCreatorForTesting(EngineCreator creator);

    // How long a send to a client may take before the server goes on without its answer.
    static const UINT kClientSendTimeoutMs = 5000;

    PLEngineServerProxy();
    // Shutdown.
    ~PLEngineServerProxy();
    PLEngineServerProxy(const PLEngineServerProxy&) = delete;
    PLEngineServerProxy& operator=(const PLEngineServerProxy&) = delete;

    // The hidden top-level window (no parent, never shown); true when it exists afterwards.
    bool CreateHiddenWindow();
    // The engine object (CoCreateInstance of Enrichment with CLSCTX_ALL, OleRun, IEnrichment), told to
    // call this server's listener. S_OK when it exists already. A failure shows the box "Failed to
    // create a required object - Please contact support" and returns the error; the server then refuses
    // the connecting client and answers every request that needs the engine with 0.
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
    // The client that holds the editor, and its parent (target) window; null without one.
    HWND ClientWindow() const { return clientWnd_; }
    HWND ClientParentWindow() const { return clientParentWnd_; }

    // IPLEngineEventsListener: the words of the client's text go to the engine, the ids the engine gives
    // them go to the client.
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
    LRESULT OnConnect(HWND client, HWND parent);
    LRESULT OnCloseEditor(HWND client);
    LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);
    LRESULT OnCheckText(const CopyDataPacket& packet);
    LRESULT OnCheckEmptyText();
    LRESULT Check(const std::u16string& text);
    LRESULT OnOpenDictionary(const CopyDataPacket& packet);
    LRESULT OnGetEditorText();
    LRESULT OnGetWordText(UINT wordId);
    LRESULT OnGetInterWordsText(UINT afterWordId, UINT beforeWordId);
    LRESULT OnEngineNotification(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnEditorClosed(WPARAM wParam, LPARAM lParam);
    void OnEditorBusy(HWND editor);

    // A live client holds the editor.
    bool HasLiveClient() const { return clientWnd_ && IsWindow(clientWnd_); }
    bool IsServedClient(HWND sender) const { return sender && sender == clientWnd_ && IsWindow(sender); }
    // Bounded sends to the client; false when there is none or it did not take the send in time.
    bool SendPacketToClient(ULONG_PTR kind, const PacketWriter& packet);
    bool SendTextToClient(ULONG_PTR kind, const std::wstring& text);
    LRESULT SendMessageToClient(UINT message, WPARAM wParam, LPARAM lParam);
    void EndClient();

    ServerWindow window_{*this};
    std::vector<ProxyWordEntry> receivedWords_;
    std::vector<ProxyWordEntry> assignedWords_;
    HWND clientWnd_ = nullptr;
    HWND clientParentWnd_ = nullptr;
    bool clientChecked_ = false;  // the client's first check went through: it has the editor
    ComPtr<IEnrichment> engine_;
};

}  // namespace pl
