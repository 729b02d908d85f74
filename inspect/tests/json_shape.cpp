#include "inspect/tests/json_shape.hpp"

#include <cstdlib>

namespace json_shape {

namespace {

struct Reader {
    const std::string& t;
    std::size_t i = 0;
    std::string error;

    void space() {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\t' || t[i] == '\r')) ++i;
    }
    bool fail(const std::string& what) {
        if (error.empty()) error = what + " at offset " + std::to_string(i);
        return false;
    }
    bool literal(const char* word) {
        std::string w(word);
        if (t.compare(i, w.size(), w) != 0) return fail("bad literal");
        i += w.size();
        return true;
    }
    bool str(std::string& out) {
        if (i >= t.size() || t[i] != '"') return fail("string expected");
        ++i;
        while (i < t.size() && t[i] != '"') {
            auto c = static_cast<unsigned char>(t[i]);
            if (c < 0x20 || c > 0x7E) return fail("raw byte in string");
            if (c == '\\') {
                if (++i >= t.size()) return fail("bad escape");
                char e = t[i];
                if (e == 'u') {
                    if (i + 4 >= t.size()) return fail("bad \\u");
                    out += static_cast<char>(std::strtol(t.substr(i + 1, 4).c_str(), nullptr, 16));
                    i += 4;
                } else if (e == '"' || e == '\\' || e == '/') {
                    out += e;
                } else {
                    return fail("bad escape");
                }
            } else {
                out += static_cast<char>(c);
            }
            ++i;
        }
        if (i >= t.size()) return fail("unterminated string");
        ++i;
        return true;
    }
    bool value(Value& v) {
        space();
        if (i >= t.size()) return fail("value expected");
        char c = t[i];
        if (c == '{') {
            v.type = Value::object;
            ++i;
            space();
            if (i < t.size() && t[i] == '}') return ++i, true;
            for (;;) {
                space();
                std::string k;
                if (!str(k)) return false;
                space();
                if (i >= t.size() || t[i] != ':') return fail("':' expected");
                ++i;
                if (v.members.count(k)) return fail("key twice: " + k);
                if (!value(v.members[k])) return false;
                space();
                if (i < t.size() && t[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < t.size() && t[i] == '}') return ++i, true;
                return fail("',' or '}' expected");
            }
        }
        if (c == '[') {
            v.type = Value::array;
            ++i;
            space();
            if (i < t.size() && t[i] == ']') return ++i, true;
            for (;;) {
                v.items.emplace_back();
                if (!value(v.items.back())) return false;
                space();
                if (i < t.size() && t[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < t.size() && t[i] == ']') return ++i, true;
                return fail("',' or ']' expected");
            }
        }
        if (c == '"') {
            v.type = Value::string;
            return str(v.s);
        }
        if (c == 't') return v.type = Value::boolean, v.b = true, literal("true");
        if (c == 'f') return v.type = Value::boolean, v.b = false, literal("false");
        if (c == 'n') return v.type = Value::null, literal("null");
        std::size_t start = i;
        if (i < t.size() && t[i] == '-') ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        if (i == start || (i == start + 1 && t[start] == '-')) return fail("value expected");
        v.type = Value::number;
        v.n = std::strtoll(t.substr(start, i - start).c_str(), nullptr, 10);
        return true;
    }
};

const char* type_name(Shape::Type t) {
    switch (t) {
        case Shape::integer:
            return "integer";
        case Shape::string:
            return "string";
        case Shape::boolean:
            return "boolean";
        case Shape::object:
            return "object";
        case Shape::array:
            return "array";
    }
    return "?";
}

Shape finding(const char* where) {
    return object({{"code", text()}, {where, integer()}, {"message", text()}});
}

}  // namespace

bool parse(const std::string& text, Value& v, std::string& error) {
    Reader r{text, 0, {}};
    if (!r.value(v)) {
        error = r.error;
        return false;
    }
    r.space();
    if (r.i != text.size()) {
        error = "text behind the value";
        return false;
    }
    return true;
}

Shape integer() { return {}; }
Shape text() { return {Shape::string, false, {}, {}}; }
Shape boolean() { return {Shape::boolean, false, {}, {}}; }
Shape object(std::map<std::string, Shape> members) { return {Shape::object, false, std::move(members), {}}; }
Shape array(Shape element) { return {Shape::array, false, {}, {std::move(element)}}; }
Shape or_null(Shape s) {
    s.nullable = true;
    return s;
}

Shape pool_report() {
    return object({
        {"subcommand", text()},
        {"file", text()},
        {"bytes", integer()},
        {"header", or_null(object({{"hlen", integer()},
                                   {"mlen", integer()},
                                   {"nent", integer()},
                                   {"elen", integer()},
                                   {"mfree", integer()},
                                   {"nfree", integer()},
                                   {"cpw", integer()},
                                   {"wpn", integer()},
                                   {"lpos", integer()},
                                   {"lbase", integer()},
                                   {"lname", text()}}))},
        {"directory", array(object({{"entry", integer()},
                                    {"word", integer()},
                                    {"name", text()},
                                    {"state", text()},
                                    {"base", integer()},
                                    {"length", integer()},
                                    {"first_words", array(integer())}}))},
        {"findings", array(finding("word"))},
        {"findings_not_listed", integer()},
    });
}

Shape catalogue_report() {
    return object({
        {"subcommand", text()},
        {"file", text()},
        {"bytes", integer()},
        {"records", integer()},
        {"ndir", or_null(integer())},
        {"entries", array(object({{"record", integer()},
                                  {"lfname", text()},
                                  {"dfname", text()},
                                  {"baserec", integer()},
                                  {"lastrec", integer()},
                                  {"nwrec", integer()},
                                  {"nflag", integer()},
                                  {"recount", or_null(integer())},
                                  {"found", boolean()}}))},
        {"findings", array(finding("record"))},
        {"findings_not_listed", integer()},
    });
}

Shape pages_report() {
    return object({
        {"subcommand", text()},
        {"file", text()},
        {"bytes", integer()},
        {"lines",
         array(object({{"line", integer()}, {"kind", text()}, {"n", integer()}, {"shown", text()}}))},
        {"pauses", integer()},
        {"end_line", or_null(integer())},
        {"lines_behind_end", integer()},
        {"findings", array(finding("line"))},
        {"findings_not_listed", integer()},
    });
}

std::string check(const Value& v, const Shape& s, const std::string& where) {
    if (v.type == Value::null) return s.nullable ? "" : where + ": null";
    const bool right = (s.type == Shape::integer && v.type == Value::number) ||
                       (s.type == Shape::string && v.type == Value::string) ||
                       (s.type == Shape::boolean && v.type == Value::boolean) ||
                       (s.type == Shape::object && v.type == Value::object) ||
                       (s.type == Shape::array && v.type == Value::array);
    if (!right) return where + ": not " + type_name(s.type);
    if (s.type == Shape::object) {
        for (const auto& [k, m] : s.members) {
            auto it = v.members.find(k);
            if (it == v.members.end()) return where + ": no key " + k;
            if (std::string e = check(it->second, m, where + "." + k); !e.empty()) return e;
        }
        for (const auto& kv : v.members)
            if (!s.members.count(kv.first)) return where + ": key not documented: " + kv.first;
    }
    if (s.type == Shape::array)
        for (std::size_t i = 0; i < v.items.size(); ++i)
            if (std::string e = check(v.items[i], s.element[0], where + "[" + std::to_string(i) + "]");
                !e.empty())
                return e;
    return "";
}

}  // namespace json_shape
