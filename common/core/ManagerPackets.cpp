#include "common/core/ManagerPackets.h"

#include "common/core/ControlUnits.h"
#include "common/core/ProxyPackets.h"

namespace pl {

namespace {

const size_t kDictionaryPointSize = 20;

int32_t Signed(uint32_t value) { return static_cast<int32_t>(value); }

}  // namespace

bool ReadManagerStringPacket(const void* data, size_t size, std::u16string& text) {
    return ReadStringPacket(data, size, text);
}

bool ReadDisableFloatingButtonApp(const void* data, size_t size, std::u16string& executable) {
    std::u16string name;
    if (!ReadStringPacket(data, size, name)) return false;
    std::u16string clean;
    for (char16_t unit : name) {
        if (!IsControlUnit(unit)) clean += unit;
    }
    if (clean.empty()) return false;
    executable = std::move(clean);
    return true;
}

bool ReadDictionaryPoint(const void* data, size_t size, DictionaryPoint& point) {
    if (size < kDictionaryPointSize) return false;
    PacketReader reader(data, kDictionaryPointSize);
    uint32_t values[5] = {};
    for (uint32_t& value : values) reader.ReadDword(value);
    if (!reader.Ok()) return false;
    point.x = Signed(values[0]);
    point.y = Signed(values[1]);
    point.targetWindow = Signed(values[2]);
    point.unused1 = Signed(values[3]);
    point.unused2 = Signed(values[4]);
    return true;
}

PacketWriter BuildHtmlWindowRequest(const HtmlWindowRequest& request) {
    PacketWriter packet;
    packet.AppendString(request.caption);
    packet.AppendString(request.text);
    packet.AppendDword(static_cast<uint32_t>(request.width));
    packet.AppendDword(static_cast<uint32_t>(request.height));
    packet.AppendDword(static_cast<uint32_t>(request.left));
    packet.AppendDword(static_cast<uint32_t>(request.top));
    packet.AppendDword(static_cast<uint32_t>(request.isUrl));
    return packet;
}

bool ReadHtmlWindowRequest(const void* data, size_t size, HtmlWindowRequest& request) {
    if (size % 2 != 0) return false;
    PacketReader reader(data, size);
    HtmlWindowRequest read;
    reader.ReadString(read.caption);
    reader.ReadString(read.text);
    read.width = Signed(reader.Dword());
    read.height = Signed(reader.Dword());
    read.left = Signed(reader.Dword());
    read.top = Signed(reader.Dword());
    read.isUrl = Signed(reader.Dword());
    if (!reader.Ok()) return false;
    request = std::move(read);
    return true;
}

PacketWriter BuildEmailCheckRequest(const EmailCheckRequest& request) {
    PacketWriter packet;
    packet.AppendDword(request.senderBitness);
    packet.AppendQword(static_cast<uint64_t>(request.replyWindow));
    packet.AppendString(request.requestName);
    packet.AppendDword(static_cast<uint32_t>(request.timeoutMs));
    packet.AppendString(request.url);
    return packet;
}

bool ReadEmailCheckRequest(const void* data, size_t size, EmailCheckRequest& request) {
    if (size % 2 != 0) return false;
    PacketReader reader(data, size);
    EmailCheckRequest read;
    read.senderBitness = reader.Dword();
    read.replyWindow = static_cast<int64_t>(reader.Qword());
    reader.ReadString(read.requestName);
    read.timeoutMs = Signed(reader.Dword());
    reader.ReadString(read.url);
    if (!reader.Ok()) return false;
    request = std::move(read);
    return true;
}

PacketWriter BuildEmailCheckResult(const EmailCheckResult& result) {
    PacketWriter packet;
    packet.AppendDword(static_cast<uint32_t>(result.result));
    packet.AppendString(result.result == 0 ? result.answer : std::u16string());
    return packet;
}

bool ReadEmailCheckResult(const void* data, size_t size, EmailCheckResult& result) {
    if (size % 2 != 0) return false;
    PacketReader reader(data, size);
    EmailCheckResult read;
    read.result = Signed(reader.Dword());
    reader.ReadString(read.answer);
    if (!reader.Ok()) return false;
    result = std::move(read);
    return true;
}

}  // namespace pl
