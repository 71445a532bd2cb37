#pragma once
// The request headers of the kit transport: a name-to-value map in the order the names were first
// set, written out as request header lines.

#include <string>
#include <utility>
#include <vector>

namespace pl {

class HttpHeaderMap {
public:
    typedef std::pair<std::u16string, std::u16string> Entry;

    // Sets the value of a name; a name set before (compared without regard to ASCII case) keeps its
    // place and takes the new value.
    void Set(const std::u16string& name, const std::u16string& value);
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    const std::vector<Entry>& Entries() const { return entries_; }

    // "Name: value" lines, each ending in CR LF. An entry that could not travel as one header line is
    // left out: an empty name, a name with characters other than an HTTP token's, or a CR, LF or NUL
    // in the value (it would end the line and add headers or a body of its own).
    std::u16string FormatRequestLines() const;
    static bool IsSendable(const Entry& entry);

private:
    std::vector<Entry> entries_;
};

}  // namespace pl
