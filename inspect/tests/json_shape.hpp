// For the tests: a small JSON reader and a checker of the documented shape of
// the reports (keys, and the type of every value).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace json_shape {

struct Value {
    enum Type { null, boolean, number, string, array, object } type = null;
    bool b = false;
    std::int64_t n = 0;
    std::string s;
    std::vector<Value> items;
    std::map<std::string, Value> members;

    const Value& operator[](const std::string& k) const { return members.at(k); }
};

// False, with the reason in `error`, for text that is not one JSON value.
bool parse(const std::string& text, Value& v, std::string& error);

struct Shape {
    enum Type { integer, string, boolean, object, array } type = integer;
    bool nullable = false;
    std::map<std::string, Shape> members;  // object: exactly these keys
    std::vector<Shape> element;            // array: the shape of every element
};

Shape integer();
Shape text();
Shape boolean();
Shape object(std::map<std::string, Shape> members);
Shape array(Shape element);
Shape or_null(Shape s);

// The documented shape of each report.
Shape pool_report();
Shape catalogue_report();
Shape pages_report();

// Empty when `v` has the shape, else where and how it differs.
std::string check(const Value& v, const Shape& s, const std::string& where = "$");

}  // namespace json_shape
