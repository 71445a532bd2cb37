#pragma once
// A small JSON reader for the test fixtures shared with the page's own tests: objects, arrays,
// strings (with \u escapes, surrogate pairs included), numbers, booleans and null.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pl {

class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::u16string string;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    const JsonValue* Find(const std::string& key) const;  // null when absent
    const JsonValue& operator[](const std::string& key) const;  // a null value when absent
    int Int() const { return static_cast<int>(number); }
};

// Parses a whole document; false (with a message) when it is not valid JSON.
bool ParseJson(const std::string& utf8, JsonValue& value, std::string* error);

}  // namespace pl
