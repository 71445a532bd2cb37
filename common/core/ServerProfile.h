#pragma once
// A writing profile, as the language server lists it and the registry keeps it: the number the server
// knows it by and the name the user sees.

#include <cstdint>
#include <string>

namespace pl {

struct ServerProfile {
    int32_t number = 0;
    std::u16string name;
    bool operator==(const ServerProfile& o) const { return number == o.number && name == o.name; }
};

}  // namespace pl
