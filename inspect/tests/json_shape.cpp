/*
 * Checks JSON text against a fixed description of its form. Small builder functions nest into a
 * Shape tree, and three report functions use them to spell out the keys and types of one report
 * each. A caller turns text into a value with parse, then hands that value, a Shape and a starting
 * path to check. Both give their verdict as text: parse fills error and returns false, while check
 * returns an empty string for a match or the first mismatch with its path.
 */
#include "inspect/tests/json_shape.hpp"

#include <set>

namespace json_shape {

namespace {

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

// The position key differs between reports ("word", "record" or "line"), so the caller passes its
// name; the other two keys are shared.
Shape finding(const char* where) {
    return object({{"code", text()}, {where, integer()}, {"message", text()}});
}

}  // namespace

bool parse(const std::string& text, nlohmann::json& v, std::string& error) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 || c > 0x7E) && c != '\n') {
            error = "a byte outside plain ASCII at offset " + std::to_string(i);
            return false;
        }
    }
    // The parser keeps the last of two equal keys; the callback sees each.
    std::vector<std::set<std::string>> keys;
    std::string twice;
    auto each_key = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::object_start) keys.emplace_back();
        if (event == nlohmann::json::parse_event_t::object_end) keys.pop_back();
        if (event == nlohmann::json::parse_event_t::key &&
            !keys.back().insert(parsed.get<std::string>()).second)
            twice = parsed.get<std::string>();
        // Returning true keeps the parsed item; false would make the parser drop it from v.
        return true;
    };
    try {
        v = nlohmann::json::parse(text, each_key);
    } catch (const nlohmann::json::parse_error& e) {
        error = e.what();
        return false;
    }
    if (!twice.empty()) {
        error = "key twice: " + twice;
        return false;
    }
    return true;
}

// Relies on the defaults of Shape meaning an integer that may not be null.
Shape integer() { return {}; }
Shape text() { return {Shape::string, false, {}, {}}; }
Shape boolean() { return {Shape::boolean, false, {}, {}}; }
Shape object(std::map<std::string, Shape> members) { return {Shape::object, false, std::move(members), {}}; }
// check reads element[0] for every item, so an array shape needs its one element here.
Shape array(Shape element) { return {Shape::array, false, {}, {std::move(element)}}; }
// Works on its own copy, so the shape passed in stays as it was. The key itself must still be
// present; just its value may be null.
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

// Descends depth first and extends the path at each level: a text value in the third finding of a
// pool report, started with "report", yields "report.findings[2].word: not integer".
std::string check(const nlohmann::json& v, const Shape& s, const std::string& where) {
    // Null has to be settled before the type test, which would reject it even for a nullable
    // shape.
    if (v.is_null()) return s.nullable ? "" : where + ": null";
    // A number written as 3.0 is stored as floating point and does not count as an integer.
    const bool right = (s.type == Shape::integer && v.is_number_integer()) ||
                       (s.type == Shape::string && v.is_string()) ||
                       (s.type == Shape::boolean && v.is_boolean()) ||
                       (s.type == Shape::object && v.is_object()) || (s.type == Shape::array && v.is_array());
    if (!right) return where + ": not " + type_name(s.type);
    if (s.type == Shape::object) {
        for (const auto& [k, m] : s.members) {
            if (!v.contains(k)) return where + ": no key " + k;
            if (std::string e = check(v.at(k), m, where + "." + k); !e.empty()) return e;
        }
        // The reverse pass makes the key set exact. It runs after the declared keys, so a renamed
        // key is reported as missing under its old name, not as undocumented.
        for (const auto& [k, ignored] : v.items())
            if (!s.members.count(k)) return where + ": key not documented: " + k;
    }
    // An empty array matches whatever its element shape, and no length is enforced.
    if (s.type == Shape::array)
        for (std::size_t i = 0; i < v.size(); ++i)
            if (std::string e = check(v[i], s.element[0], where + "[" + std::to_string(i) + "]"); !e.empty())
                return e;
    return "";
}

}  // namespace json_shape
