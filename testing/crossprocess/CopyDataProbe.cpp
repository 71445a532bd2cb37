#include "testing/crossprocess/CopyDataProbe.h"

namespace pltest {

ProbeFields ExpectedProbe(HWND senderWindow) {
    ProbeFields fields;
    fields.version = 64;
    fields.window = reinterpret_cast<intptr_t>(senderWindow);
    fields.application = u"OutlookMail";
    fields.flags = 0xFEDCBA98u;  // every bit of the 32 in use
    // Latin-1, Greek and CJK letters, and U+1D11E, which takes a surrogate pair.
    fields.text = u"Gr\u00FC\u00DFe \u03B1\u03B2 \u65E5\u672C \U0001D11E end";
    return fields;
}

pl::PacketWriter Encode(const ProbeFields& fields) {
    pl::PacketWriter writer;
    writer.AppendDword(fields.version);
    writer.AppendHandle(fields.window);
    writer.AppendString(fields.application);
    writer.AppendDword(fields.flags);
    writer.AppendString(fields.text);
    return writer;
}

bool Decode(const COPYDATASTRUCT& data, ProbeFields& fields) {
    pl::PacketReader reader(data.lpData, data.cbData);
    return reader.ReadDword(fields.version) && reader.ReadHandle(fields.window) &&
           reader.ReadString(fields.application, 256) && reader.ReadDword(fields.flags) &&
           reader.ReadString(fields.text, 256) && reader.AtEnd();
}

bool SendPacket(HWND target, HWND sender, ULONG_PTR kind, const pl::PacketWriter& packet, UINT timeoutMs) {
    COPYDATASTRUCT data = {};
    data.dwData = kind;
    data.cbData = static_cast<DWORD>(packet.Size());
    data.lpData = packet.Size() ? const_cast<uint8_t*>(packet.Bytes().data()) : nullptr;
    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                                             reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, timeoutMs, &answer);
    return sent != 0 && answer != 0;
}

}  // namespace pltest
