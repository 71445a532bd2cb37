#include "elevator/core/MachineKeyPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    std::u16string path;
    bool accepted;
};

std::string Printable(const std::u16string& text) {
    std::string result;
    for (char16_t c : text) result += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return result;
}

TEST(MachineKeyPath, OnlyTheProductKeyAndItsSubkeysInCanonicalForm) {
    const PathCase cases[] = {
        {u"SOFTWARE\\Penlark", true},
        {u"SOFTWARE\\Penlark\\Settings", true},
        {u"software\\PENLARK\\a\\b\\c", true},
        {u"SOFTWARE\\Penlark\\...", true},       // three dots are a plain key name
        {u"SOFTWARE\\Penlark\\x..y", true},
        {u"SOFTWARE\\Penlark\\with space", true},

        {u"", false},
        {u"SOFTWARE", false},
        {u"SOFTWARE\\", false},
        {u"SOFTWARE\\PenlarkX", false},          // a prefix is not the key
        {u"SOFTWARE\\PenlarkDebug", false},
        {u"SOFTWARE\\Penlar", false},
        {u"SOFTWAREX\\Penlark", false},
        {u"SOFTWARE\\Microsoft\\Windows", false},
        {u"SYSTEM\\CurrentControlSet", false},
        {u"\\SOFTWARE\\Penlark", false},         // empty segments
        {u"SOFTWARE\\\\Penlark", false},
        {u"SOFTWARE\\Penlark\\", false},
        {u"SOFTWARE\\Penlark\\\\x", false},
        {u"SOFTWARE\\Penlark\\..\\Microsoft", false},
        {u"SOFTWARE\\Penlark\\.", false},
        {u"SOFTWARE\\Penlark\\x\\..", false},
        {u"SOFTWARE\\.\\Penlark", false},
        {u"SOFTWARE/Penlark", false},            // a slash is part of a key name, not a separator
        {u"SOFTWARE\\Penlark/..", false},
        {std::u16string(u"SOFTWARE\\Penlark\0\\x", 19), false},
        {std::u16string(u"SOFTWARE\\Penlark\\x\0", 19), false},
        {u"\u017FOFTWARE\\Penlark", false},      // only ASCII case is folded
        {u"SOFTWARE\\Penlar\u212A", false},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(c.accepted, pl::IsProductMachineKeyPath(c.path)) << Printable(c.path);
    }
}

}  // namespace
