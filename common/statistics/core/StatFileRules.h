#pragma once
// The rules of the statistics file "stat.log": ANSI text, one record per line, each line ended by a
// single line feed byte, appended at the end; and how a piece of it becomes the upload request.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pl {

// Records are appended only while the file is smaller than this.
constexpr uint64_t kStatFileSizeLimit = 100000;
// One upload reads at most this many bytes from the start of the file.
constexpr size_t kStatUploadReadLimit = 99999;

// True when a file of this size may still take records; a size that cannot be read does not stop
// the write.
bool MayAppendToStatFile(bool sizeKnown, uint64_t size);

// The bytes that one write appends: every record followed by one line feed, in order.
std::string JoinStatLines(const std::vector<std::string>& records);

// How many of the bytes read from the start of the file one upload sends (and, once the server has
// taken them, removes). The whole read when it reached the end of the file; when the file holds more,
// the read is cut after its last line feed so that no record is split between two uploads (a read
// without any line feed is sent whole).
size_t StatUploadLength(const char* bytes, size_t readLength, bool fileHasMore);

// The text of the upload body, before its conversion to the ANSI code page: "txtrack=" followed by
// the file text with every line feed replaced by '%'. Nothing else is encoded: the server splits the
// records at the '%' characters.
std::u16string BuildStatUploadBodyText(const std::u16string& fileText);

// application/x-www-form-urlencoded form of a text (UTF-8 bytes): letters, digits and "*-._" stay,
// a space becomes '+', every other byte becomes %XX.
std::u16string FormUrlEncode(const std::u16string& text);

// server + "/stats.php" + "?id=%s&dist=%d&version=%s", every value encoded; the dist number is
// written as a signed 32-bit decimal. A trailing '/' of the
// server address is dropped so the path is not doubled.
std::u16string BuildStatUploadUrl(const std::u16string& server, const std::u16string& userId, uint32_t distId,
                                  const std::u16string& version);

}  // namespace pl
