#include "inspect/output.hpp"

#include <cstdarg>
#include <cstdio>

namespace inspect {

namespace {

constexpr char hex[] = "0123456789abcdef";

bool printable(unsigned char b) { return b >= 0x20 && b <= 0x7E; }

}  // namespace

std::string quoted(std::string_view bytes) {
    std::string s = "\"";
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            s += '\\';
            s += ch;
        } else if (printable(b)) {
            s += ch;
        } else {
            s += "\\x";
            s += hex[b >> 4];
            s += hex[b & 15];
        }
    }
    return s + "\"";
}

std::string format(const char* pattern, ...) {
    char buf[512];
    va_list args;
    va_start(args, pattern);
    int n = std::vsnprintf(buf, sizeof buf, pattern, args);
    va_end(args);
    if (n < 0) return {};
    return std::string(
        buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}

void Json::member(std::string_view key) {
    if (depth_ > 0) {
        if (!first_[depth_]) out_ << ',';
        first_[depth_] = false;
    }
    if (!key.empty()) {
        raw_string(key);
        out_ << ':';
    }
}

void Json::raw_string(std::string_view bytes) {
    out_ << '"';
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            out_ << '\\' << ch;
        } else if (printable(b)) {
            out_ << ch;
        } else {
            out_ << "\\u00" << hex[b >> 4] << hex[b & 15];
        }
    }
    out_ << '"';
}

void Json::begin_object(std::string_view key) {
    member(key);
    out_ << '{';
    if (depth_ + 1 < max_depth) first_[++depth_] = true;
}

void Json::end_object() {
    out_ << '}';
    if (depth_ > 0) --depth_;
}

void Json::begin_array(std::string_view key) {
    member(key);
    out_ << '[';
    if (depth_ + 1 < max_depth) first_[++depth_] = true;
}

void Json::end_array() {
    out_ << ']';
    if (depth_ > 0) --depth_;
}

void Json::number(std::string_view key, std::int64_t value) {
    member(key);
    out_ << value;
}

void Json::string(std::string_view key, std::string_view bytes) {
    member(key);
    raw_string(bytes);
}

void Json::boolean(std::string_view key, bool value) {
    member(key);
    out_ << (value ? "true" : "false");
}

void Json::null(std::string_view key) {
    member(key);
    out_ << "null";
}

int finish_report(Format f, std::ostream& out, Json& json, const Findings& findings, std::string_view where) {
    if (f == Format::json) {
        json.begin_array("findings");
        for (const Finding& x : findings.listed) {
            json.begin_object();
            json.string("code", x.code);
            json.number(where, x.at);
            json.string("message", x.message);
            json.end_object();
        }
        json.end_array();
        json.number("findings_not_listed", findings.not_listed);
        json.end_object();
        out << '\n';
        return exit_status(findings);
    }
    if (!findings.listed.empty()) {
        out << "findings:\n";
        for (const Finding& x : findings.listed)
            out << "  " << where << ' ' << x.at << ": " << x.message << '\n';
    }
    if (findings.not_listed > 0) out << "  ... and " << findings.not_listed << " more, not listed\n";
    const std::int64_t n = findings.count();
    if (n == 0)
        out << "sound\n";
    else
        out << n << (n == 1 ? " finding\n" : " findings\n");
    return exit_status(findings);
}

}  // namespace inspect
