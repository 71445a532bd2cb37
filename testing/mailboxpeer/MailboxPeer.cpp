// Another process that writes to the resident program's mailbox (the window titled "How to use
// Penlark"), for the tests of the manager's message map from processes of both bitnesses:
//   pl_mailbox_peer send <message> <wParam> <lParam>     the answer as exit code
//   pl_mailbox_peer post <message> <wParam> <lParam>     0 when posted
//   pl_mailbox_peer packet <kind> <hex bytes> [self]     WM_COPYDATA (wParam: this peer's window with
//                                                        "self", else 0); the answer as exit code
//   pl_mailbox_peer email <report window> <name> <time-out> <url>
//       the e-mail check request as the hook's dialog sends it (this build's bitness, this peer's window
//       as the reply window); the result packet that comes back is passed on to the report window.
//       Exit code: the request's answer, plus 16 when no result came within 30 s.
// Numbers are decimal; an empty hex payload is "-". Exit code 0xDEAD when the mailbox cannot be
// found or did not answer.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "common/core/ManagerPackets.h"
#include "common/framework/Window.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/ReceivedPacket.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"

namespace {

const int kNoMailbox = 0xDEAD;
const UINT kSendTimeoutMs = 10000;
const DWORD kResultWaitMs = 30000;
const wchar_t kPeerClass[] = L"PLMailboxPeer";

long long Number(const wchar_t* text) { return _wcstoi64(text, nullptr, 10); }

std::vector<uint8_t> Hex(const std::wstring& text) {
    std::vector<uint8_t> bytes;
    if (text == L"-") return bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::wcstoul(text.substr(i, 2).c_str(), nullptr, 16)));
    }
    return bytes;
}

// Keeps the e-mail check's result as it arrives and passes it on.
class PeerWindow : public pl::WindowBase {
public:
    HWND report = nullptr;
    bool resultCame = false;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message != WM_COPYDATA) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        const pl::CopyDataPacket packet = pl::ReceivedPacket(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        resultCame = packet.Kind() == pl::wire::emaildialog::PLCD_EMAIL_CHECK_RESULT;
        if (resultCame && report) {
            pl::SendCopyData(report, window, static_cast<ULONG_PTR>(packet.Kind()), packet.ReceivedBytes().data(),
                             packet.ReceivedSize(), kSendTimeoutMs);
        }
        result = 1;
        return true;
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 100;
    const std::wstring command = argv[1];
    const HWND mailbox = FindWindowW(nullptr, pl::wire::peer::kManagerTitle);
    if (!mailbox) return kNoMailbox;
    pl::WindowBase::RegisterWindowClass(kPeerClass);
    PeerWindow peer;
    if (!peer.Create(kPeerClass, L"mailbox peer", WS_POPUP)) return 101;

    if ((command == L"send" || command == L"post") && argc >= 5) {
        const UINT message = static_cast<UINT>(Number(argv[2]));
        const WPARAM wParam = static_cast<WPARAM>(Number(argv[3]));
        const LPARAM lParam = static_cast<LPARAM>(Number(argv[4]));
        if (command == L"post") return PostMessageW(mailbox, message, wParam, lParam) ? 0 : kNoMailbox;
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(mailbox, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &answer)) {
            return kNoMailbox;
        }
        return static_cast<int>(answer);
    }
    if (command == L"packet" && argc >= 4) {
        const std::vector<uint8_t> bytes = Hex(argv[3]);
        const HWND sender = argc > 4 && std::wstring(argv[4]) == L"self" ? peer.Handle() : nullptr;
        const pl::CopyDataReply reply = pl::SendCopyData(mailbox, sender, static_cast<ULONG_PTR>(Number(argv[2])),
                                                         bytes.data(), bytes.size(), kSendTimeoutMs);
        return reply.delivered ? static_cast<int>(reply.result) : kNoMailbox;
    }
    if (command == L"email" && argc >= 6) {
        peer.report = pl::HandleFromWire(Number(argv[2]));
        pl::EmailCheckRequest request;
        request.senderBitness = sizeof(void*) == 8 ? 64 : 32;
        request.replyWindow = pl::HandleToWire(peer.Handle());
        request.requestName = std::u16string(reinterpret_cast<const char16_t*>(argv[3]));
        request.timeoutMs = static_cast<int32_t>(Number(argv[4]));
        request.url = std::u16string(reinterpret_cast<const char16_t*>(argv[5]));
        const pl::CopyDataReply reply =
            pl::SendCopyData(mailbox, nullptr, pl::wire::manager::PLCD_EMAIL_CHECK_REQUEST,
                             pl::BuildEmailCheckRequest(request), kSendTimeoutMs);
        if (!reply.delivered) return kNoMailbox;
        const DWORD start = GetTickCount();
        while (!peer.resultCame && GetTickCount() - start < kResultWaitMs) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        return static_cast<int>(reply.result) + (peer.resultCame ? 0 : 16);
    }
    return 100;
}
