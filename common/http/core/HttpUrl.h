#pragma once
// Splitting an HTTP address into the parts a connection and a request need.

#include <cstdint>
#include <string>

namespace pl {

struct HttpUrlParts {
    bool secure = false;    // https
    std::u16string host;    // as written; an IPv6 literal keeps its brackets
    uint16_t port = 80;     // the explicit port, else 443 for https and 80 for http
    std::u16string path;    // begins with '/'; "/" when the address has none
    std::u16string query;   // empty, or '?' and what follows up to any '#'

    // What the request line names: the path followed by the query.
    std::u16string ObjectName() const { return path + query; }
};

// The scheme is optional (http when absent) and only http and https are served; a user name and
// password before '@' are dropped, a fragment after '#' is not sent. False, with the parts left
// unspecified, for anything else: another scheme, no host, a host with characters a host name cannot
// hold, a port that is not a number from 1 to 65535, or a control character anywhere (it would end
// the request line early and let the address add lines of its own).
bool SplitHttpUrl(const std::u16string& url, HttpUrlParts& parts);

// An address that may be handed to the user's browser (or any other program that opens it): it names
// the scheme http or https itself, splits as above, and holds no double quote, blank or control
// character, which a program reading its command line would take for the end of the address or for
// arguments of its own.
bool IsOpenableWebAddress(const std::u16string& url);

}  // namespace pl
