#include "common/core/ProxyPackets.h"

namespace pl {

namespace {

// Every field of these packets is a whole number of UTF-16 units long.
bool EvenSize(size_t size) { return size % 2 == 0; }

bool ReadEntry(PacketReader& reader, ProxyWordEntry& entry) {
    uint32_t start = 0, id = 0;
    std::u16string text;
    // A cut entry is not taken; the caller stops at it.
    if (!reader.ReadDword(start) || !reader.ReadDword(id) || !reader.ReadString(text)) return false;
    entry.startPosition = static_cast<int32_t>(start);
    entry.wordId = static_cast<int32_t>(id);
    entry.text = std::move(text);
    return true;
}

void ReadEntries(PacketReader& reader, std::vector<ProxyWordEntry>& words) {
    while (!reader.AtEnd()) {
        ProxyWordEntry entry;
        if (!ReadEntry(reader, entry)) break;
        words.push_back(std::move(entry));
    }
}

}  // namespace

void AppendProxyWordEntry(PacketWriter& packet, const ProxyWordEntry& entry) {
    packet.AppendDword(static_cast<uint32_t>(entry.startPosition));
    packet.AppendDword(static_cast<uint32_t>(entry.wordId));
    packet.AppendString(entry.text);
}

PacketWriter BuildCheckTextPacket(const std::u16string& text, const std::vector<ProxyWordEntry>& words) {
    PacketWriter packet;
    packet.AppendString(text);
    for (const ProxyWordEntry& entry : words) AppendProxyWordEntry(packet, entry);
    return packet;
}

bool ReadCheckTextPacket(const void* data, size_t size, std::u16string& text, std::vector<ProxyWordEntry>& words) {
    if (!EvenSize(size)) return false;
    PacketReader reader(data, size);
    std::u16string read;
    if (!reader.ReadString(read)) return false;
    std::vector<ProxyWordEntry> entries;
    ReadEntries(reader, entries);
    text = std::move(read);
    words = std::move(entries);
    return true;
}

PacketWriter BuildAssignedWordsPacket(const std::vector<ProxyWordEntry>& words) {
    PacketWriter packet;
    for (const ProxyWordEntry& entry : words) AppendProxyWordEntry(packet, entry);
    return packet;
}

bool ReadAssignedWordsPacket(const void* data, size_t size, std::vector<ProxyWordEntry>& words) {
    if (!EvenSize(size)) return false;
    PacketReader reader(data, size);
    std::vector<ProxyWordEntry> entries;
    ReadEntries(reader, entries);
    if (entries.empty()) return false;
    words = std::move(entries);
    return true;
}

PacketWriter BuildOpenDictionaryPacket(const OpenDictionaryRequest& request) {
    PacketWriter packet;
    packet.AppendString(request.word);
    packet.AppendString(request.translation);
    packet.AppendQword(static_cast<uint64_t>(request.parentWindow));
    return packet;
}

bool ReadOpenDictionaryPacket(const void* data, size_t size, OpenDictionaryRequest& request) {
    if (!EvenSize(size)) return false;
    PacketReader reader(data, size);
    OpenDictionaryRequest read;
    uint64_t parent = 0;
    if (!reader.ReadString(read.word) || !reader.ReadString(read.translation) || !reader.ReadQword(parent)) {
        return false;
    }
    read.parentWindow = static_cast<int64_t>(parent);
    request = std::move(read);
    return true;
}

bool ReadStringPacket(const void* data, size_t size, std::u16string& text) {
    if (!EvenSize(size)) return false;
    PacketReader reader(data, size);
    std::u16string read;
    if (!reader.ReadString(read)) return false;
    text = std::move(read);
    return true;
}

}  // namespace pl
