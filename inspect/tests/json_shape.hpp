// For the tests: the reports read by a strict JSON parser, and a checker of
// their documented shape (keys, and the type of every value) on top of it.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace json_shape {

// False, with the reason in `error`, for text that is not one JSON value of
// plain ASCII with every key once in its object.
bool parse(const std::string& text, nlohmann::json& v, std::string& error);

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
std::string check(const nlohmann::json& v, const Shape& s, const std::string& where = "$");

}  // namespace json_shape
