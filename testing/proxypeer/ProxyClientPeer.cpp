// An application's editor client in a process of its own, driven by a test (ProxyPeerProtocol.h):
//   pl_proxy_client_peer <report window> <singleton 1|0> [fake|fail]
// It announces its control window to the report window, runs each command it is sent and reports
// what reaches its client. With fake (or fail), an embedded server makes its engine with the fake
// engine (or fails to make one). Exit code 0 after the Quit command.
#include <windows.h>
#include <ole2.h>

#include <cwchar>

#include "common/framework/Window.h"
#include "common/proxy/PLEngineServerProxy.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/ReceivedPacket.h"
#include "common/wire/WireHandle.h"
#include "testing/proxypeer/FakeEnrichment.h"
#include "testing/proxypeer/RecordingClient.h"

namespace {

const wchar_t kControlClass[] = L"PLProxyPeerControl";
// Posted by a test: the peer's thread stops serving its windows for wParam milliseconds, as a hung
// application does.
const UINT kStallMessage = WM_APP + 1;
const UINT kReportTimeoutMs = 5000;

HWND g_report = nullptr;
HWND g_control = nullptr;

void Report(const pltest::ClientEvent& event) {
    pl::SendCopyData(g_report, g_control, pltest::kEventKind, pltest::EncodeEvent(event), kReportTimeoutMs);
}

class ControlWindow : public pl::WindowBase {
public:
    explicit ControlWindow(pltest::RecordingClient& client) : client_(client) {}

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == kStallMessage) {
            Sleep(static_cast<DWORD>(wParam));
            result = 0;
            return true;
        }
        if (message != WM_COPYDATA) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        const pl::CopyDataPacket packet = pl::ReceivedPacket(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        pltest::ClientCommand command;
        if (!pltest::DecodeCommand(static_cast<uint32_t>(packet.Kind()), packet.ReceivedBytes().data(),
                                   packet.ReceivedSize(), command)) {
            result = static_cast<LRESULT>(static_cast<LONG>(E_INVALIDARG));
            return true;
        }
        result = static_cast<LRESULT>(static_cast<LONG>(client_.Execute(command)));
        return true;
    }

private:
    pltest::RecordingClient& client_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 100;
    g_report = pl::HandleFromWire(_wcstoi64(argv[1], nullptr, 10));
    const bool singleton = argv[2][0] == L'1';
    if (argc > 3 && wcscmp(argv[3], L"fake") == 0) pl::PLEngineServerProxy::SetEngineCreatorForTesting(&pltest::CreateFakeEngine);
    if (argc > 3 && wcscmp(argv[3], L"fail") == 0) {
        pl::PLEngineServerProxy::SetEngineCreatorForTesting(&pltest::FailToCreateEngine);
    }
    CoInitialize(nullptr);
    int code = 0;
    {
        pltest::RecordingClient client(singleton, &Report);
        ControlWindow control(client);
        pl::WindowBase::RegisterWindowClass(kControlClass);
        g_control = control.Create(kControlClass, L"proxy peer", WS_POPUP);
        if (!g_control) return 101;
        pltest::ClientEvent ready;
        ready.type = pltest::ClientEventType::Ready;
        ready.a = pl::HandleToWire(g_control);
        Report(ready);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        code = static_cast<int>(message.wParam);
    }
    CoUninitialize();
    return code;
}
