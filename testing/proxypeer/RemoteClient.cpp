#include "testing/proxypeer/RemoteClient.h"

#include "common/core/CopyDataPacket.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/ReceivedPacket.h"
#include "common/wire/WireHandle.h"

namespace pltest {

namespace {

const wchar_t kReportClass[] = L"PLTestProxyPeerReport";

bool Matches(const ClientEvent& seen, const ExpectedEvent& expected) {
    return seen.type == expected.type && seen.a == expected.a && seen.b == expected.b && seen.text == expected.text;
}

std::string DescribeExpected(const ExpectedEvent& expected) {
    ClientEvent event;
    event.type = expected.type;
    event.a = expected.a;
    event.b = expected.b;
    event.text = expected.text;
    return Describe(event);
}

}  // namespace

std::wstring ProxyPeerPath(int bits) {
    return (bits == 64 ? Win64BinFolder() : TestBinFolder()) + L"pl_proxy_client_peer.exe";
}

RemoteClient::RemoteClient(int bits, bool useSingleton, const wchar_t* engine)
    : bits_(bits), useSingleton_(useSingleton), engine_(engine ? engine : L"") {
    pl::WindowBase::RegisterWindowClass(kReportClass);
    report_.Create(kReportClass, L"", WS_POPUP);
}

RemoteClient::~RemoteClient() {
    if (process_.Running() && Quit(5000) < 0) process_.Terminate();
    report_.Destroy();
}

bool RemoteClient::Start(DWORD timeoutMs) {
    const std::wstring arguments = std::to_wstring(pl::HandleToWire(report_.Handle())) + L" " +
                                   (useSingleton_ ? L"1" : L"0") + (engine_.empty() ? L"" : L" " + engine_);
    if (!process_.Start(ProxyPeerPath(bits_), arguments)) return false;
    return PumpUntil([&] { return control_ != nullptr || !process_.Running(); }, timeoutMs) && control_ != nullptr;
}

HRESULT RemoteClient::Run(const ClientCommand& command, DWORD timeoutMs) {
    const pl::CopyDataReply reply = pl::SendCopyData(control_, report_.Handle(), static_cast<ULONG_PTR>(command.kind),
                                                     EncodeCommand(command), timeoutMs);
    if (!reply.delivered) return E_FAIL;
    return static_cast<HRESULT>(reply.result);
}

HRESULT RemoteClient::Run(ClientCommandKind kind) {
    ClientCommand command;
    command.kind = kind;
    return Run(command);
}

std::vector<ClientEvent> RemoteClient::TakeEvents() {
    std::vector<ClientEvent> taken;
    taken.swap(events_);
    return taken;
}

bool RemoteClient::WaitForEvents(size_t count, DWORD timeoutMs) {
    return PumpUntil([&] { return events_.size() >= count; }, timeoutMs);
}

bool RemoteClient::Stall(DWORD milliseconds) {
    return control_ && PostMessageW(control_, WM_APP + 1, milliseconds, 0);
}

int RemoteClient::Quit(DWORD timeoutMs) {
    if (!process_.Running()) return -1;
    if (control_) Run(ClientCommandKind::Quit);
    DWORD code = 0;
    if (!process_.WaitForExit(timeoutMs, &code)) return -1;
    return static_cast<int>(code);
}

bool RemoteClient::ReportWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                      LRESULT& result) {
    if (message != WM_COPYDATA) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    const pl::CopyDataPacket packet = pl::ReceivedPacket(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    ClientEvent event;
    if (packet.Kind() != kEventKind || !DecodeEvent(packet.ReceivedBytes().data(), packet.ReceivedSize(), event)) {
        result = 0;
        return true;
    }
    if (event.type == ClientEventType::Ready) {
        owner_.control_ = pl::HandleFromWire(event.a);
    } else {
        owner_.events_.push_back(event);
    }
    result = 1;
    return true;
}

::testing::AssertionResult EventsAre(const std::vector<ClientEvent>& seen, std::initializer_list<ExpectedEvent> expected) {
    size_t index = 0;
    bool same = seen.size() == expected.size();
    for (const ExpectedEvent& row : expected) {
        if (index >= seen.size() || !Matches(seen[index], row)) {
            same = false;
            break;
        }
        ++index;
    }
    if (same) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the events differ at row " << index << "\nexpected:\n";
    size_t row = 0;
    for (const ExpectedEvent& e : expected) failure << (row++ == index ? "> " : "  ") << DescribeExpected(e) << "\n";
    failure << "seen:\n";
    for (size_t i = 0; i < seen.size(); ++i) failure << (i == index ? "> " : "  ") << Describe(seen[i]) << "\n";
    return failure;
}

}  // namespace pltest
