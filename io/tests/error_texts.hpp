// The error numbers of the I/O layer with their texts as the user reads them
// in the report of the error termination, behind "- ". Written out here once
// for every test that expects a report; one test holds the layer to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace error_texts {

struct ErrorText {
    std::int16_t number;
    std::string_view text;
};

inline constexpr ErrorText all[] = {
    {6100, "integer value too large for its variable"},
    {6101, "invalid character in integer field"},
    {6200, "statement form does not match the unit"},
    {6202, "device opened in a form other than text"},
    {6203, "record number for a unit not connected for direct access"},
    {6209, "connected file opened again with another access or form"},
    {6300, "scratch file cannot be kept"},
    {6301, "file name given for a scratch file"},
    {6302, "more than one # in integer field"},
    {6303, "radix outside 2 to 36 in integer field"},
    {6304, "unrecognised status value"},
    {6305, "unrecognised mode value"},
    {6306, "unrecognised access value"},
    {6307, "unrecognised blank value"},
    {6308, "unrecognised form value"},
    {6309, "unrecognised share value"},
    {6311, "record number zero or negative"},
    {6314, "unit number out of range"},
    {6315, "record length out of range"},
    {6404, "file deletion refused"},
    {6412, "invalid file name"},
    {6413, "file already connected to another unit"},
    {6414, "file access denied"},
    {6415, "file already exists"},
    {6416, "file not found"},
    {6417, "too many open files"},
    {6418, "too many units connected"},
    {6421, "write refused by the system"},
    {6422, "disk full"},
    {6500, "read failure reported by the system"},
    {6501, "end of file encountered"},
    {6508, "read beyond end of record"},
    {6509, "literal text in read layout"},
    {6601, "write beyond end of record"},
};

// The text of `number`; empty for a number that has none.
constexpr std::string_view text(int number) {
    for (const ErrorText& e : all)
        if (e.number == number) return e.text;
    return {};
}

// The text of `number` in an expected report: a number without one gives a
// text that no report holds, so the test that asked for it fails.
inline std::string text_of(int number) {
    const std::string_view t = text(number);
    return t.empty() ? "<no text for " + std::to_string(number) + ">" : std::string(t);
}

}  // namespace error_texts
