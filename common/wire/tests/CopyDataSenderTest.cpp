// The bounded WM_COPYDATA send: exact bytes, kind and sender arrive, the receiver's answer comes back
// at its full width, and a receiver that is gone or does not pump costs the sender only the time-out.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/PacketCodec.h"
#include "common/framework/Window.h"
#include "common/wire/CopyDataSender.h"

namespace {

const wchar_t kReceiverClass[] = L"PLCopyDataSenderTestReceiver";

struct Received {
    ULONG_PTR kind = 0;
    std::vector<uint8_t> bytes;
    bool dataWasNull = false;
    HWND sender = nullptr;
    int count = 0;
};

class Receiver : public pl::WindowBase {
public:
    Received received;
    LRESULT answer = 1;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message != WM_COPYDATA) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        received.kind = data.dwData;
        const auto* first = static_cast<const uint8_t*>(data.lpData);
        received.dataWasNull = first == nullptr;
        received.bytes.assign(first, first + (first ? data.cbData : 0));
        received.sender = reinterpret_cast<HWND>(wParam);
        ++received.count;
        result = answer;
        return true;
    }
};

// A receiver window on a thread of its own: pumping, or (stalled) blocked without pumping.
class ReceiverThread {
public:
    explicit ReceiverThread(bool stalled) : stalled_(stalled) {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &ReceiverThread::Main, this, 0, &threadId_);
        WaitForSingleObject(ready_, 10000);
    }
    ~ReceiverThread() {
        SetEvent(release_);
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
        CloseHandle(ready_);
        CloseHandle(release_);
    }
    HWND Window() const { return receiver_.Handle(); }
    Receiver& Object() { return receiver_; }

private:
    static DWORD WINAPI Main(void* self) {
        auto* me = static_cast<ReceiverThread*>(self);
        pl::WindowBase::RegisterWindowClass(kReceiverClass);
        me->receiver_.Create(kReceiverClass, L"receiver", WS_POPUP);
        SetEvent(me->ready_);
        if (me->stalled_) {
            WaitForSingleObject(me->release_, INFINITE);
        } else {
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        }
        me->receiver_.Destroy();
        return 0;
    }

    bool stalled_;
    Receiver receiver_;
    HANDLE ready_ = nullptr, release_ = nullptr, thread_ = nullptr;
    DWORD threadId_ = 0;
};

TEST(CopyDataSenderTest, DeliversKindBytesAndSenderAndReturnsTheAnswerAtFullWidth) {
    ReceiverThread thread(false);
    ASSERT_NE(nullptr, thread.Window());
    pl::PacketWriter packet;
    packet.AppendDword(64);
    packet.AppendString(u"OutlookMail");
    const HWND sender = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));

    struct Case {
        LRESULT answer;
    } cases[] = {{1}, {0}, {static_cast<LRESULT>(static_cast<LONG>(E_ABORT))}, {0x7FFFFFFF}};
    for (const Case& c : cases) {
        thread.Object().answer = c.answer;
        const pl::CopyDataReply reply = pl::SendCopyData(thread.Window(), sender, 0x7777, packet, 5000);
        EXPECT_TRUE(reply.delivered);
        EXPECT_EQ(c.answer, reply.result);
    }
    const Received& got = thread.Object().received;
    EXPECT_EQ(0x7777u, got.kind);
    EXPECT_EQ(packet.Bytes(), got.bytes);
    EXPECT_EQ(sender, got.sender);
}

TEST(CopyDataSenderTest, StringPacketsCarryTheirTerminatorAndEmptyPacketsNoData) {
    ReceiverThread thread(false);
    ASSERT_NE(nullptr, thread.Window());
    ASSERT_TRUE(pl::SendCopyDataString(thread.Window(), nullptr, 3, L"ab", 5000).delivered);
    EXPECT_EQ((std::vector<uint8_t>{'a', 0, 'b', 0, 0, 0}), thread.Object().received.bytes);

    ASSERT_TRUE(pl::SendCopyData(thread.Window(), nullptr, 3, nullptr, 0, 5000).delivered);
    EXPECT_TRUE(thread.Object().received.dataWasNull);
    EXPECT_TRUE(thread.Object().received.bytes.empty());
}

TEST(CopyDataSenderTest, AMissingReceiverIsNotDelivered) {
    pl::PacketWriter packet;
    packet.AppendDword(1);
    EXPECT_FALSE(pl::SendCopyData(nullptr, nullptr, 1, packet, 1000).delivered);
    HWND gone = nullptr;
    {
        ReceiverThread thread(false);
        gone = thread.Window();
    }
    const pl::CopyDataReply reply = pl::SendCopyData(gone, nullptr, 1, packet, 1000);
    EXPECT_FALSE(reply.delivered);
    EXPECT_EQ(0, reply.result);
}

TEST(CopyDataSenderTest, AReceiverThatDoesNotPumpCostsOnlyTheTimeOut) {
    ReceiverThread thread(true);
    ASSERT_NE(nullptr, thread.Window());
    pl::PacketWriter packet;
    packet.AppendDword(1);
    const DWORD start = GetTickCount();
    const pl::CopyDataReply reply = pl::SendCopyData(thread.Window(), nullptr, 1, packet, 300);
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_FALSE(reply.delivered);
    EXPECT_LT(elapsed, 5000u) << "the send waited for the stalled receiver";
    EXPECT_EQ(0, thread.Object().received.count);
}

}  // namespace
