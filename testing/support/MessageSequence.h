#pragma once
// Window-message sequences as data: a test writes the messages a scenario must bring as one table (a
// row per message: its number, how it came, and the parameters that matter), a recorder collects what
// arrived (MessageRecorder.h), and one comparer holds the two against each other and reports the first
// difference with both sequences. Platform-free, so the comparer is tested in every tree; numbers are
// kept at their widest (a 64-bit handle or pointer in wParam and lParam).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pltest {

enum MessageFlag : unsigned {
    kSent = 0x01,      // delivered by a send (from this thread, another thread or another process)
    kPosted = 0x02,    // taken from the thread's queue
    kWParam = 0x04,    // wParam must be equal
    kLParam = 0x08,    // lParam must be equal
    kOptional = 0x10,  // may be missing (it comes on some systems only, or only sometimes)
};

// A row of a scenario's table. A row with neither kSent nor kPosted takes either.
struct ExpectedMessage {
    std::uint32_t message;
    unsigned flags;
    std::uint64_t wParam;
    std::int64_t lParam;
};

// What a recorder saw: flags is kSent or kPosted.
struct SeenMessage {
    std::uint32_t message;
    unsigned flags;
    std::uint64_t wParam;
    std::int64_t lParam;
};

// Names for the report, by number (the protocol's own messages, the system's that a scenario uses).
// A number without a name is shown as WM_USER+n, WM_APP+n or in hex.
typedef std::map<std::uint32_t, std::string> MessageNames;

// Empty when what was seen matches the table; else the first difference, then both sequences with the
// rows in question marked. Optional rows that nothing matched are passed over; every other row must
// be matched in order, and nothing may be seen after the last row.
std::string CompareMessages(const ExpectedMessage* expected, size_t count, const std::vector<SeenMessage>& seen,
                            const MessageNames& names = MessageNames());

template <size_t N>
std::string CompareMessages(const ExpectedMessage (&expected)[N], const std::vector<SeenMessage>& seen,
                            const MessageNames& names = MessageNames()) {
    return CompareMessages(expected, N, seen, names);
}

// A message's name as the report writes it.
std::string MessageName(std::uint32_t message, const MessageNames& names = MessageNames());

}  // namespace pltest

// The caller's line is the one GoogleTest reports: the check fails where the test holds the table
// against the recording, with the comparer's report as its message.
#define PL_EXPECT_MESSAGES(expected, seen, ...)                                                               \
    do {                                                                                                      \
        const std::string pl_messages_difference_ = ::pltest::CompareMessages(expected, seen, ##__VA_ARGS__); \
        if (!pl_messages_difference_.empty()) ADD_FAILURE() << pl_messages_difference_;                       \
    } while (0)
