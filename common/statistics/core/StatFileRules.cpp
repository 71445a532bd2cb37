#include "common/statistics/core/StatFileRules.h"

#include "common/core/LogRecord.h"
#include "common/core/TextConversion.h"

namespace pl {
namespace {

bool IsFormSafe(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'*' ||
           c == u'-' || c == u'.' || c == u'_';
}

}  // namespace

bool MayAppendToStatFile(bool sizeKnown, uint64_t size) { return !sizeKnown || size < kStatFileSizeLimit; }

std::string JoinStatLines(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& record : records) {
        out += record;
        out += '\n';
    }
    return out;
}

size_t StatUploadLength(const char* bytes, size_t readLength, bool fileHasMore) {
    if (!fileHasMore || bytes == nullptr) return readLength;
    for (size_t i = readLength; i > 0; --i) {
        if (bytes[i - 1] == '\n') return i;
    }
    return readLength;
}

std::u16string BuildStatUploadBodyText(const std::u16string& fileText) {
    std::u16string body = u"txtrack=";
    body.reserve(body.size() + fileText.size());
    for (char16_t c : fileText) body += (c == u'\n') ? u'%' : c;
    return body;
}

std::u16string FormUrlEncode(const std::u16string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::u16string out;
    for (unsigned char byte : Utf16ToUtf8(text)) {
        if (byte < 0x80 && IsFormSafe(byte)) {
            out += static_cast<char16_t>(byte);
        } else if (byte == ' ') {
            out += u'+';
        } else {
            out += u'%';
            out += static_cast<char16_t>(kHex[byte >> 4]);
            out += static_cast<char16_t>(kHex[byte & 0x0F]);
        }
    }
    return out;
}

std::u16string BuildStatUploadUrl(const std::u16string& server, const std::u16string& userId, uint32_t distId,
                                  const std::u16string& version) {
    std::u16string url = server;
    if (!url.empty() && url.back() == u'/') url.pop_back();
    url += u"/stats.php?id=";
    url += FormUrlEncode(userId);
    url += u"&dist=";
    url += DecimalText(static_cast<int32_t>(distId));
    url += u"&version=";
    url += FormUrlEncode(version);
    return url;
}

}  // namespace pl
