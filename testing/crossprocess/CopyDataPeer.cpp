// The 64-bit side of the cross-process packet test: CopyDataPeer <receiver window, decimal>.
// Sends the probe packet to the receiver, waits for its echo, checks that the echo carries exactly what
// it sent (its own window handle included), and answers with the fields it read from the echo.
// Exit code: 0 all fields came back intact; 1 bad arguments; 2 no window; 3 the probe was not taken;
// 4 no echo in time; 5 the echo differs; 6 the answer was not taken.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "common/framework/Window.h"
#include "testing/crossprocess/CopyDataProbe.h"

namespace {

const UINT kSendTimeoutMs = 5000;
const DWORD kEchoDeadlineMs = 15000;
const UINT kSendAnswer = WM_APP + 1;

class PeerWindow : public pl::WindowBase {
public:
    bool echoArrived = false;
    bool echoDecoded = false;
    pltest::ProbeFields echo;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (!data || data->dwData != pltest::kEchoKind) return false;
            echoArrived = true;
            echoDecoded = pltest::Decode(*data, echo);
            // Answer after the sender's call has returned, not from inside it.
            PostMessageW(window, kSendAnswer, 0, 0);
            result = echoDecoded ? TRUE : FALSE;
            return true;
        }
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 1;
    const HWND receiver = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(wcstoull(argv[1], nullptr, 10)));
    if (!IsWindow(receiver)) return 1;

    const wchar_t kClass[] = L"PLCopyDataPeer";
    PeerWindow peer;
    if (!pl::WindowBase::RegisterWindowClass(kClass) || !peer.Create(kClass, L"", WS_OVERLAPPED)) return 2;

    const pltest::ProbeFields sent = pltest::ExpectedProbe(peer.Handle());
    if (!pltest::SendPacket(receiver, peer.Handle(), pltest::kProbeKind, pltest::Encode(sent), kSendTimeoutMs)) return 3;

    const DWORD start = GetTickCount();
    MSG message;
    for (;;) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == kSendAnswer && message.hwnd == peer.Handle()) {
                if (!peer.echoDecoded || !(peer.echo == sent)) {
                    fprintf(stderr, "peer: the echo differs from the probe\n");
                    return 5;
                }
                const bool taken = pltest::SendPacket(receiver, peer.Handle(), pltest::kAnswerKind,
                                                      pltest::Encode(peer.echo), kSendTimeoutMs);
                return taken ? 0 : 6;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kEchoDeadlineMs) return 4;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kEchoDeadlineMs - elapsed, QS_ALLINPUT);
    }
}
