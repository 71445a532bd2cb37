// A 64-bit process and this 32-bit one exchange the same packet both ways through WM_COPYDATA: every
// field must arrive as it was sent, the 64-bit window handle as its low half here.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/framework/Window.h"
#include "testing/crossprocess/CopyDataProbe.h"
#include "testing/support/Peer.h"

namespace {

const UINT kSendTimeoutMs = 5000;
const DWORD kDeadlineMs = 20000;
const UINT kSendEcho = WM_APP + 1;

class ReceiverWindow : public pl::WindowBase {
public:
    int probes = 0, answers = 0;
    bool probeDecoded = false, answerDecoded = false, echoTaken = false;
    pltest::ProbeFields probe, answer;
    HWND probeSenderParameter = nullptr;
    DWORD probeWindowProcess = 0;  // the process of the probe's window, while the peer runs

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_COPYDATA) {
            const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data.dwData == pltest::kProbeKind) {
                ++probes;
                probeDecoded = pltest::Decode(data, probe);
                probeSenderParameter = reinterpret_cast<HWND>(wParam);
                if (probeDecoded) GetWindowThreadProcessId(reinterpret_cast<HWND>(probe.window), &probeWindowProcess);
                PostMessageW(window, kSendEcho, 0, 0);  // echo once the sender's call has returned
            } else if (data.dwData == pltest::kAnswerKind) {
                ++answers;
                answerDecoded = pltest::Decode(data, answer);
            } else {
                return false;
            }
            result = TRUE;
            return true;
        }
        if (message == kSendEcho) {
            // The fields exactly as read here, the handle widened again by the codec.
            echoTaken = probeDecoded && pltest::SendPacket(reinterpret_cast<HWND>(probe.window), window,
                                                           pltest::kEchoKind, pltest::Encode(probe), kSendTimeoutMs);
            result = 0;
            return true;
        }
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

std::wstring PeerPath() {
    const std::wstring path = pltest::SiblingPath(L"..\\..\\win64\\bin\\pl_copydata_peer64.exe");
    wchar_t full[MAX_PATH] = {};
    return GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr) ? std::wstring(full) : path;
}

TEST(CopyDataCrossProcessTest, PacketFieldsSurviveTheTripBetween64And32Bit) {
    const std::wstring peer = PeerPath();
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(peer.c_str()))
        << "the 64-bit peer is built in the win64 tree: " << std::string(peer.begin(), peer.end());

    const wchar_t kClass[] = L"PLCopyDataReceiver";
    ASSERT_TRUE(pl::WindowBase::RegisterWindowClass(kClass));
    ReceiverWindow receiver;
    ASSERT_NE(nullptr, receiver.Create(kClass, L"", WS_OVERLAPPED));

    pltest::PeerProcess process;
    ASSERT_TRUE(process.Start(
        peer, std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(receiver.Handle())))))
        << process.StartError();
    process.Wait(kDeadlineMs);
    const bool ended = process.Ended();
    const DWORD exitCode = process.ExitCode();
    ASSERT_TRUE(ended) << "the 64-bit peer did not finish";

    // 64 to 32 bit: the probe.
    ASSERT_EQ(1, receiver.probes);
    ASSERT_TRUE(receiver.probeDecoded);
    const pltest::ProbeFields expected = pltest::ExpectedProbe(reinterpret_cast<HWND>(receiver.probe.window));
    EXPECT_EQ(64u, receiver.probe.version);
    EXPECT_EQ(expected.application, receiver.probe.application);
    EXPECT_EQ(0xFEDCBA98u, receiver.probe.flags);
    EXPECT_EQ(expected.text, receiver.probe.text);
    // The handle's low half named the peer's window here, the window that came with the message.
    EXPECT_EQ(process.ProcessId(), receiver.probeWindowProcess);
    EXPECT_EQ(receiver.probeSenderParameter, reinterpret_cast<HWND>(receiver.probe.window));

    // 32 to 64 bit and back: the peer checked our echo against what it sent (exit code 0) and
    // answered with what it read.
    EXPECT_TRUE(receiver.echoTaken);
    EXPECT_EQ(0u, exitCode) << "peer exit code";
    ASSERT_EQ(1, receiver.answers);
    ASSERT_TRUE(receiver.answerDecoded);
    EXPECT_TRUE(receiver.answer == receiver.probe);
}

}  // namespace
