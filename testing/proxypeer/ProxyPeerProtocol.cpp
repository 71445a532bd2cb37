#include "testing/proxypeer/ProxyPeerProtocol.h"

namespace pltest {

namespace {

std::string Narrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t unit : text) narrow += unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?';
    return narrow;
}

const char* Name(ClientEventType type) {
    switch (type) {
    case ClientEventType::Ready: return "Ready";
    case ClientEventType::EnumerateWords: return "EnumerateWords";
    case ClientEventType::SetText: return "SetText";
    case ClientEventType::AssignIdToWord: return "AssignIdToWord";
    case ClientEventType::AssignIdToWordsDone: return "AssignIdToWordsDone";
    case ClientEventType::HighlightPhrase: return "HighlightPhrase";
    case ClientEventType::HighlightPhrasesDone: return "HighlightPhrasesDone";
    case ClientEventType::NotifySent: return "NotifySent";
    case ClientEventType::NotifyPosted: return "NotifyPosted";
    case ClientEventType::AppliedText: return "AppliedText";
    case ClientEventType::Result: return "Result";
    case ClientEventType::Samples: return "Samples";
    }
    return "?";
}

}  // namespace

pl::PacketWriter EncodeEvent(const ClientEvent& event) {
    pl::PacketWriter packet;
    packet.AppendDword(static_cast<uint32_t>(event.type));
    packet.AppendQword(static_cast<uint64_t>(event.a));
    packet.AppendQword(static_cast<uint64_t>(event.b));
    packet.AppendQword(static_cast<uint64_t>(event.c));
    packet.AppendString(event.text);
    return packet;
}

bool DecodeEvent(const void* data, size_t size, ClientEvent& event) {
    pl::PacketReader reader(data, size);
    event.type = static_cast<ClientEventType>(reader.Dword());
    event.a = static_cast<int64_t>(reader.Qword());
    event.b = static_cast<int64_t>(reader.Qword());
    event.c = static_cast<int64_t>(reader.Qword());
    event.text = reader.String();
    return reader.Ok();
}

pl::PacketWriter EncodeCommand(const ClientCommand& command) {
    pl::PacketWriter packet;
    packet.AppendQword(static_cast<uint64_t>(command.window));
    packet.AppendString(command.text);
    packet.AppendString(command.text2);
    packet.AppendDword(command.a);
    packet.AppendDword(command.b);
    for (const pl::ProxyWordEntry& word : command.words) pl::AppendProxyWordEntry(packet, word);
    return packet;
}

bool DecodeCommand(uint32_t kind, const void* data, size_t size, ClientCommand& command) {
    pl::PacketReader reader(data, size);
    command.kind = static_cast<ClientCommandKind>(kind);
    command.window = static_cast<int64_t>(reader.Qword());
    command.text = reader.String();
    command.text2 = reader.String();
    command.a = reader.Dword();
    command.b = reader.Dword();
    if (!reader.Ok()) return false;
    // The rest is word entries, as a check packet carries them.
    pl::PacketWriter rest;
    rest.AppendString(u"");
    rest.AppendBytes(reader.Bytes().data() + reader.Position(), reader.Remaining());
    std::u16string empty;
    return pl::ReadCheckTextPacket(rest.Bytes().data(), rest.Size(), empty, command.words);
}

std::string Describe(const ClientEvent& event) {
    std::string line = Name(event.type);
    line += "(" + std::to_string(event.a) + ", " + std::to_string(event.b) + ", " + std::to_string(event.c);
    if (!event.text.empty()) line += ", '" + Narrow(event.text) + "'";
    return line + ")";
}

}  // namespace pltest
