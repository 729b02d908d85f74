#include "io/detail/code_page_names.hpp"

#include <cstring>

namespace talix::io::detail {

namespace {

constexpr std::string_view digits = "0123456789";
constexpr std::string_view name_marks = "-_.:";
constexpr std::size_t max_number_digits = 5;
constexpr unsigned first_code_page = 4;  // 0 to 3: CP_ACP, CP_OEMCP, CP_MACCP, CP_THREAD_ACP

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view s) {
    return !s.empty() && s.find_first_not_of(digits) == std::string_view::npos;
}

bool has_cp_prefix(std::string_view s) {
    return s.size() > 2 && (s[0] == 'C' || s[0] == 'c') && (s[1] == 'P' || s[1] == 'p') &&
           all_digits(s.substr(2));
}

bool code_page_number(std::string_view n) {
    if (!all_digits(n) || n.size() > max_number_digits || n[0] == '0') return false;
    unsigned value = 0;
    for (char d : n) value = value * 10 + static_cast<unsigned>(d - '0');
    return value >= first_code_page;
}

bool set_of_its_own_name(std::string_view s) {
    bool letter_or_digit = false;
    for (char c : s) {
        bool alnum = is_letter(c) || is_digit(c);
        if (!alnum && name_marks.find(c) == std::string_view::npos) return false;
        letter_or_digit = letter_or_digit || alnum;
    }
    return letter_or_digit;
}

bool copy(std::string_view s, SetName& into) {
    std::memcpy(into.text, s.data(), s.size());
    into.text[s.size()] = '\0';
    return true;
}

}  // namespace

bool read_set_name(std::string_view value, SetName& into) {
    std::string_view number = has_cp_prefix(value) ? value.substr(2) : value;
    if (all_digits(number)) return code_page_number(number) && copy(number, into);
    return value.size() < max_set_name && set_of_its_own_name(value) && copy(value, into);
}

}  // namespace talix::io::detail
