#pragma once
// An editor client as an application uses it, recording what reaches it: a PLEngineClientProxy, the
// owner's listener (which hands out the words a command gives it and records every call), and the
// owner's notify window (which records what it is sent and posted and, on WM_PL_APPLY_CHANGES, reads
// the editor's text as an application does). The peer program runs one for a test in another process;
// in-process tests use it directly.

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/framework/Window.h"
#include "common/proxy/PLEngineClientProxy.h"
#include "testing/proxypeer/ProxyPeerProtocol.h"

namespace pltest {

class RecordingClient : public pl::IPLEngineEventsListener {
public:
    typedef std::function<void(const ClientEvent&)> EventSink;
    // What the notify window answers to WM_PL_IS_NEXT_DOC_TEXT, so a test sees the answer come back.
    static constexpr LRESULT kNextDocTextAnswer = 7;

    RecordingClient(bool useSingleton, EventSink sink);
    ~RecordingClient();

    // Runs the command on this thread: its HRESULT (out-values go to the sink as a Result event).
    HRESULT Execute(const ClientCommand& command);

    pl::PLEngineClientProxy& Proxy() { return proxy_; }
    HWND NotifyWindow() const { return notify_.Handle(); }

    // IPLEngineEventsListener
    int EnumerateWords(pl::EnumerateWordsCallback callback, void* user) override;
    void SetText(const wchar_t* text) override;
    void AssignIdToWord(const wchar_t* wordText, int wordId, int startPosition) override;
    void AssignIdToWordsDone() override;
    void HighlightPhrase(const wchar_t* phraseText, int phraseId, int phraseColor, int startPosition) override;
    void HighlightPhrasesDone() override;

private:
    class NotifyRecorder : public pl::WindowBase {
    public:
        explicit NotifyRecorder(RecordingClient& owner) : owner_(owner) {}

    protected:
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    private:
        RecordingClient& owner_;
    };

    void Emit(ClientEventType type, int64_t a = 0, int64_t b = 0, int64_t c = 0, const std::u16string& text = u"");
    HRESULT ForgedCheckText(const ClientCommand& command);
    HRESULT RoundTrips(uint32_t count, bool wholeChecks);

    // Tells a sent message from a posted one at the notify window, also for sends from this thread
    // (for which InSendMessage answers false): the thread's WH_CALLWNDPROC hook sees every send.
    static LRESULT CALLBACK SentMessageHook(int code, WPARAM wParam, LPARAM lParam);

    EventSink sink_;
    HHOOK sentHook_ = nullptr;
    pl::PLEngineClientProxy proxy_;
    NotifyRecorder notify_{*this};
    pl::WindowBase forger_;
    std::vector<pl::ProxyWordEntry> words_;  // what EnumerateWords hands out
    bool muted_ = false;                     // a benchmark's own events are not reported
};

}  // namespace pltest
