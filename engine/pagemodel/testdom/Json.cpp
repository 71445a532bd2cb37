#include "engine/pagemodel/testdom/Json.h"

#include <cstdlib>

#include "engine/pagemodel/testdom/MemoryDom.h"

namespace pl {

const JsonValue* JsonValue::Find(const std::string& key) const {
    for (const auto& member : members) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

const JsonValue& JsonValue::operator[](const std::string& key) const {
    static const JsonValue kNull;
    const JsonValue* found = Find(key);
    return found ? *found : kNull;
}

namespace {

class JsonReader {
public:
    explicit JsonReader(const std::string& s) : s_(s) {}

    bool Document(JsonValue& value, std::string* error) {
        bool ok = Value(value, 0);
        Skip();
        if (ok && i_ != s_.size()) ok = Fail("trailing characters");
        if (!ok && error) *error = error_ + " at offset " + std::to_string(i_);
        return ok;
    }

private:
    bool Fail(const char* what) {
        if (error_.empty()) error_ = what;
        return false;
    }

    void Skip() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }

    bool Literal(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        if (s_.compare(i_, n, word) != 0) return Fail("unknown literal");
        i_ += n;
        return true;
    }

    bool Value(JsonValue& v, int depth) {
        if (depth > 64) return Fail("nested too deeply");
        Skip();
        if (i_ >= s_.size()) return Fail("unexpected end");
        char c = s_[i_];
        if (c == '{') return Object(v, depth);
        if (c == '[') return Array(v, depth);
        if (c == '"') {
            v.kind = JsonValue::Kind::String;
            return String(v.string);
        }
        if (c == 't') { v.kind = JsonValue::Kind::Bool; v.boolean = true; return Literal("true"); }
        if (c == 'f') { v.kind = JsonValue::Kind::Bool; v.boolean = false; return Literal("false"); }
        if (c == 'n') { v.kind = JsonValue::Kind::Null; return Literal("null"); }
        return Number(v);
    }

    bool Number(JsonValue& v) {
        const char* start = s_.c_str() + i_;
        char* end = nullptr;
        v.number = std::strtod(start, &end);
        if (end == start) return Fail("bad value");
        i_ += static_cast<size_t>(end - start);
        v.kind = JsonValue::Kind::Number;
        return true;
    }

    bool Hex4(uint32_t& unit) {
        if (i_ + 4 > s_.size()) return Fail("short \\u escape");
        unit = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[i_++];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return Fail("bad \\u escape");
            unit = unit * 16 + static_cast<uint32_t>(d);
        }
        return true;
    }

    bool String(std::u16string& out) {
        ++i_;  // the opening quote
        std::string run;
        auto flush = [&] {
            out += Utf8ToUtf16(run);
            run.clear();
        };
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"') {
                flush();
                return true;
            }
            if (c != '\\') {
                run.push_back(c);
                continue;
            }
            if (i_ >= s_.size()) break;
            char e = s_[i_++];
            switch (e) {
                case '"': run.push_back('"'); break;
                case '\\': run.push_back('\\'); break;
                case '/': run.push_back('/'); break;
                case 'b': run.push_back('\b'); break;
                case 'f': run.push_back('\f'); break;
                case 'n': run.push_back('\n'); break;
                case 'r': run.push_back('\r'); break;
                case 't': run.push_back('\t'); break;
                case 'u': {
                    uint32_t unit;
                    if (!Hex4(unit)) return false;
                    flush();
                    out.push_back(static_cast<char16_t>(unit));  // surrogates pass through as units
                    break;
                }
                default: return Fail("bad escape");
            }
        }
        return Fail("unterminated string");
    }

    bool Array(JsonValue& v, int depth) {
        v.kind = JsonValue::Kind::Array;
        ++i_;
        Skip();
        if (i_ < s_.size() && s_[i_] == ']') { ++i_; return true; }
        for (;;) {
            v.items.emplace_back();
            if (!Value(v.items.back(), depth + 1)) return false;
            Skip();
            if (i_ < s_.size() && s_[i_] == ',') { ++i_; continue; }
            if (i_ < s_.size() && s_[i_] == ']') { ++i_; return true; }
            return Fail("expected , or ]");
        }
    }

    bool Object(JsonValue& v, int depth) {
        v.kind = JsonValue::Kind::Object;
        ++i_;
        Skip();
        if (i_ < s_.size() && s_[i_] == '}') { ++i_; return true; }
        for (;;) {
            Skip();
            if (i_ >= s_.size() || s_[i_] != '"') return Fail("expected a key");
            std::u16string key;
            if (!String(key)) return false;
            Skip();
            if (i_ >= s_.size() || s_[i_] != ':') return Fail("expected :");
            ++i_;
            v.members.emplace_back(Utf16ToUtf8(key), JsonValue());
            if (!Value(v.members.back().second, depth + 1)) return false;
            Skip();
            if (i_ < s_.size() && s_[i_] == ',') { ++i_; continue; }
            if (i_ < s_.size() && s_[i_] == '}') { ++i_; return true; }
            return Fail("expected , or }");
        }
    }

    const std::string& s_;
    size_t i_ = 0;
    std::string error_;
};

}  // namespace

bool ParseJson(const std::string& utf8, JsonValue& value, std::string* error) {
    value = JsonValue();
    return JsonReader(utf8).Document(value, error);
}

}  // namespace pl
