#include "common/wire/CopyDataSender.h"

#include <limits>

#include "common/core/CopyDataPacket.h"
#include "common/core/PacketCodec.h"

namespace pl {

CopyDataReply SendCopyData(HWND target, HWND sender, ULONG_PTR kind, const void* data, size_t size, UINT timeoutMs) {
    CopyDataReply reply;
    if (target == nullptr || !IsWindow(target)) return reply;
    if (size > std::numeric_limits<DWORD>::max() || (size > 0 && data == nullptr)) return reply;
    COPYDATASTRUCT packet;
    packet.dwData = kind;
    packet.cbData = static_cast<DWORD>(size);
    packet.lpData = size > 0 ? const_cast<void*>(data) : nullptr;
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&packet),
                            SMTO_ABORTIFHUNG, timeoutMs, &answer) == 0) {
        return reply;
    }
    reply.delivered = true;
    reply.result = static_cast<LRESULT>(answer);
    return reply;
}

CopyDataReply SendCopyData(HWND target, HWND sender, ULONG_PTR kind, const PacketWriter& packet, UINT timeoutMs) {
    return SendCopyData(target, sender, kind, packet.Bytes().data(), packet.Size(), timeoutMs);
}

CopyDataReply SendCopyData(HWND target, HWND sender, const CopyDataPacket& packet, UINT timeoutMs) {
    return SendCopyData(target, sender, static_cast<ULONG_PTR>(packet.Kind()), packet.Writer(), timeoutMs);
}

CopyDataReply SendCopyDataString(HWND target, HWND sender, ULONG_PTR kind, const std::wstring& text, UINT timeoutMs) {
    return SendCopyData(target, sender, kind, text.c_str(), (text.size() + 1) * sizeof(wchar_t), timeoutMs);
}

}  // namespace pl
