#include "common/resident/core/RegistryWriteRequest.h"

#include "common/core/PacketCodec.h"

namespace pl {

namespace {

struct AllowedValue {
    const char16_t* name;
    BrokeredValueType type;
};

// Who writes them from inside a browser: the pages' SetLanguageID (LanguageID), the e-mail check
// dialog's check box (OutlookCheckOnSend), the notifier and floating-button switches of the pages.
const AllowedValue kAllowedValues[] = {
    {u"LanguageID", BrokeredValueType::Dword},
    {u"OutlookCheckOnSend", BrokeredValueType::Dword},
    {u"PLAutoCheck", BrokeredValueType::String},
    {u"ShowFloatingButton", BrokeredValueType::Dword},
};

char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameName(const std::u16string& a, const char16_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return i == a.size() && !b[i];
}

}  // namespace

bool ParseBrokeredRegistryWrite(const void* data, size_t size, BrokeredRegistryWrite& write) {
    PacketReader reader(data, size);
    std::u16string kind;
    if (!reader.ReadString(kind) || kind.size() != 1) return false;
    BrokeredRegistryWrite parsed;
    if (!reader.ReadString(parsed.valueName)) return false;
    if (kind == u"D") {
        parsed.type = BrokeredValueType::Dword;
        if (!reader.ReadDword(parsed.dword)) return false;
    } else {
        parsed.type = BrokeredValueType::String;
        if (!reader.ReadString(parsed.text)) return false;
    }
    write = parsed;
    return true;
}

BrokeredWriteVerdict CheckBrokeredRegistryWrite(const BrokeredRegistryWrite& write, std::u16string* canonicalName) {
    for (const AllowedValue& allowed : kAllowedValues) {
        if (!SameName(write.valueName, allowed.name)) continue;
        if (write.type != allowed.type) return BrokeredWriteVerdict::WrongType;
        if (canonicalName) *canonicalName = allowed.name;
        return BrokeredWriteVerdict::Allowed;
    }
    return BrokeredWriteVerdict::UnknownValue;
}

}  // namespace pl
