#include "testing/support/MessageSequence.h"

#include <cstdio>

namespace pltest {

namespace {

const std::uint32_t kUserBase = 0x0400;  // WM_USER
const std::uint32_t kAppBase = 0x8000;   // WM_APP

std::string Hex(std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string Kind(unsigned flags) {
    if ((flags & (kSent | kPosted)) == (kSent | kPosted) || !(flags & (kSent | kPosted))) return "sent or posted";
    return flags & kSent ? "sent" : "posted";
}

std::string Describe(const ExpectedMessage& row, const MessageNames& names) {
    std::string text = MessageName(row.message, names) + " " + Kind(row.flags);
    if (row.flags & kWParam) text += " wParam=" + Hex(row.wParam);
    if (row.flags & kLParam) text += " lParam=" + Hex(static_cast<std::uint64_t>(row.lParam));
    if (row.flags & kOptional) text += " (optional)";
    return text;
}

std::string Describe(const SeenMessage& seen, const MessageNames& names) {
    return MessageName(seen.message, names) + " " + Kind(seen.flags) + " wParam=" + Hex(seen.wParam) +
           " lParam=" + Hex(static_cast<std::uint64_t>(seen.lParam));
}

bool KindMatches(const ExpectedMessage& row, const SeenMessage& seen) {
    const unsigned wanted = row.flags & (kSent | kPosted);
    return wanted == 0 || (wanted & seen.flags) != 0;
}

bool Matches(const ExpectedMessage& row, const SeenMessage& seen) {
    return row.message == seen.message && KindMatches(row, seen) &&
           (!(row.flags & kWParam) || row.wParam == seen.wParam) &&
           (!(row.flags & kLParam) || row.lParam == seen.lParam);
}

// Why a row and a message with the same number do not match.
std::string Mismatch(const ExpectedMessage& row, const SeenMessage& seen) {
    if (row.message != seen.message) return "another message";
    if (!KindMatches(row, seen)) return "it came " + Kind(seen.flags) + ", not " + Kind(row.flags);
    if ((row.flags & kWParam) && row.wParam != seen.wParam) {
        return "wParam " + Hex(seen.wParam) + ", not " + Hex(row.wParam);
    }
    return "lParam " + Hex(static_cast<std::uint64_t>(seen.lParam)) + ", not " +
           Hex(static_cast<std::uint64_t>(row.lParam));
}

std::string Listing(const ExpectedMessage* expected, size_t count, size_t markedRow,
                    const std::vector<SeenMessage>& seen, size_t markedSeen, const MessageNames& names) {
    std::string text = "expected:\n";
    for (size_t i = 0; i < count; ++i) {
        text += (i == markedRow ? "  > " : "    ") + std::to_string(i) + ": " + Describe(expected[i], names) + "\n";
    }
    if (count == 0) text += "    (nothing)\n";
    text += "seen:\n";
    for (size_t i = 0; i < seen.size(); ++i) {
        text += (i == markedSeen ? "  > " : "    ") + std::to_string(i) + ": " + Describe(seen[i], names) + "\n";
    }
    if (seen.empty()) text += "    (nothing)\n";
    return text;
}

}  // namespace

std::string MessageName(std::uint32_t message, const MessageNames& names) {
    const MessageNames::const_iterator named = names.find(message);
    if (named != names.end()) return named->second;
    if (message >= kAppBase && message < 0xC000) return "WM_APP+" + std::to_string(message - kAppBase);
    if (message >= kUserBase && message < kAppBase) return "WM_USER+" + std::to_string(message - kUserBase);
    return Hex(message);
}

std::string CompareMessages(const ExpectedMessage* expected, size_t count, const std::vector<SeenMessage>& seen,
                            const MessageNames& names) {
    size_t row = 0, next = 0;
    while (row < count && next < seen.size()) {
        if (Matches(expected[row], seen[next])) {
            ++row;
            ++next;
        } else if (expected[row].flags & kOptional) {
            ++row;
        } else {
            const std::string why = expected[row].message == seen[next].message
                                        ? Mismatch(expected[row], seen[next])
                                        : "got " + MessageName(seen[next].message, names) + " instead";
            return "row " + std::to_string(row) + " (" + MessageName(expected[row].message, names) +
                   ") does not match message " + std::to_string(next) + ": " + why + "\n" +
                   Listing(expected, count, row, seen, next, names);
        }
    }
    while (row < count && (expected[row].flags & kOptional)) ++row;
    if (row < count) {
        return "row " + std::to_string(row) + " (" + MessageName(expected[row].message, names) +
               ") is missing: nothing more was seen\n" + Listing(expected, count, row, seen, seen.size(), names);
    }
    if (next < seen.size()) {
        return "message " + std::to_string(next) + " (" + MessageName(seen[next].message, names) +
               ") came after the last row\n" + Listing(expected, count, count, seen, next, names);
    }
    return std::string();
}

}  // namespace pltest
