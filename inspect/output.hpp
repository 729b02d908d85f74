// The two forms of a report: plain text for people, JSON for scripts. Both
// show bytes from the files so that a damaged name or line can be told
// apart from a sound one: text quotes them, JSON writes them as strings.
// Control bytes (below 0x20, and 0x7F) are \xNN in text and \u00NN in JSON.
// With a code page (letters.hpp) every other byte is its letter: in the
// terminal's set in text, \uXXXX in JSON; a byte the code page leaves
// undefined, and without a code page every byte above 127, is the four
// characters \xNN in both. So JSON output is plain ASCII whatever the files
// hold, and never presents a byte as a letter it may not be.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "inspect/findings.hpp"

namespace inspect {

enum class Format { text, json };

// Text: the bytes between double quotes, escaped as above.
std::string quoted(std::string_view bytes);

// printf-style formatting into a string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// A streaming JSON writer of objects, arrays, numbers, strings, booleans and
// nulls. A member takes its key; an array element has none.
class Json {
   public:
    explicit Json(std::ostream& out) : out_(out) {}

    void begin_object(std::string_view key = {});
    void end_object();
    void begin_array(std::string_view key = {});
    void end_array();
    void number(std::string_view key, std::int64_t value);
    // Text of the report's own, in the terminal's set: a message, a name given.
    void string(std::string_view key, std::string_view text);
    // Bytes of a file.
    void bytes(std::string_view key, std::string_view bytes);
    void boolean(std::string_view key, bool value);
    void null(std::string_view key);

   private:
    void member(std::string_view key);
    void raw_string(std::string_view text);
    void raw_bytes(std::string_view bytes);

    std::ostream& out_;
    static constexpr int max_depth = 8;
    bool first_[max_depth] = {true};
    int depth_ = 0;
};

// The end of every report. Text: "findings:" and one line per finding,
// "<where> <at>: <message>", then "sound" or "<n> finding(s)". JSON: the
// members "findings" (objects of "code", <where>, "message") and
// "findings_not_listed", and the closing brace of the report's object.
// Gives the exit status: 0 for a sound file, 1 with findings.
int finish_report(Format f, std::ostream& out, Json& json, const Findings& findings, std::string_view where);

}  // namespace inspect
