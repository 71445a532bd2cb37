#pragma once
// The test's side of an editor client in another process (pl_proxy_client_peer of the win32 or the
// win64 tree): it starts the peer, receives its events on a report window of this thread, and runs
// commands there. While a command runs, this thread serves what is sent to it (the server's window
// and the report window live here), so the whole conversation of a request happens inside Run.

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/framework/Window.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/proxypeer/ProxyPeerProtocol.h"

namespace pltest {

class RemoteClient {
public:
    // bits: 32 or 64; engine: "" (the system's), "fake" or "fail", for the peer's embedded server.
    RemoteClient(int bits, bool useSingleton, const wchar_t* engine = L"");
    ~RemoteClient();  // quits the peer (or ends it)

    // Starts the peer and waits for its control window.
    bool Start(DWORD timeoutMs = 30000);
    // The command's HRESULT; E_FAIL when the peer did not answer in time.
    HRESULT Run(const ClientCommand& command, DWORD timeoutMs = 20000);
    HRESULT Run(ClientCommandKind kind);
    // The events so far (Ready excluded), and the same emptied.
    const std::vector<ClientEvent>& Events() const { return events_; }
    std::vector<ClientEvent> TakeEvents();
    // Serves this thread until count events have come; false at the deadline.
    bool WaitForEvents(size_t count, DWORD timeoutMs = 10000);
    // The peer's thread stops serving its windows for that long, as a hung application does.
    bool Stall(DWORD milliseconds);
    // Quit, then the wait for the process's end; its exit code, or -1.
    int Quit(DWORD timeoutMs = 10000);

    DWORD ProcessId() const { return process_.Id(); }
    HWND ControlWindow() const { return control_; }

private:
    class ReportWindow : public pl::WindowBase {
    public:
        explicit ReportWindow(RemoteClient& owner) : owner_(owner) {}

    protected:
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    private:
        RemoteClient& owner_;
    };

    int bits_;
    bool useSingleton_;
    std::wstring engine_;
    ChildProcess process_;
    ReportWindow report_{*this};
    HWND control_ = nullptr;
    std::vector<ClientEvent> events_;
};

// An expected event: type, a, b and text must match (c is not compared).
struct ExpectedEvent {
    ClientEventType type;
    int64_t a = 0;
    int64_t b = 0;
    std::u16string text;
};

// Success when seen holds exactly the expected events in order; otherwise the first difference and
// both lists.
::testing::AssertionResult EventsAre(const std::vector<ClientEvent>& seen, std::initializer_list<ExpectedEvent> expected);

// The peer program's path for that bitness.
std::wstring ProxyPeerPath(int bits);

}  // namespace pltest
