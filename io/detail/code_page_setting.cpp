// TALIX_CODEPAGE: its value, the letters it names found or refused, and
// the setting taken at the start.
#include "io/detail/code_page_setting.hpp"

#include <initializer_list>
#include <iterator>
#include <string_view>

#include "io/detail/code_page_names.hpp"
#include "io/detail/console_edge.hpp"
#include "io/detail/exit_status.hpp"
#include "io/detail/file_system_names.hpp"
#include "io/detail/platform.hpp"

namespace talix::io::detail {

using platform::os;

namespace {

constexpr std::string_view unknown_page = ": not a code page these programs can use here (try ";
constexpr std::string_view terminal_is = "the terminal's character set ";
constexpr std::string_view unknown_terminal =
    " is neither UTF-8 nor of one byte a character with ASCII's blank, digits and letters";
constexpr std::size_t max_shown = 64;

// One line that names the variable and the value as given, each part's
// control bytes shown as '?' so that it stays one line; then the end.
[[noreturn]] void refuse(std::initializer_list<std::string_view> parts) {
    char line[256];
    std::size_t n = 0;
    for (std::string_view part : parts)
        for (char c : part) {
            // Two bytes stay free for the line end. The break leaves only the inner loop, but each
            // later part stops here at once.
            if (n == sizeof line - 2) break;
            line[n++] = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
        }
    line[n++] = '\r';
    line[n++] = '\n';
    os.write(platform::standard_error, line, n);
    os.exit(error_status);
    __builtin_unreachable();
}

// "437, 850, ... 1251 or 1252)": the built-in numbers, which the end of the
// refusal suggests.
std::string_view pages_to_try() {
    static char text[128];
    std::size_t n = 0;
    auto append = [&n](std::string_view part) { n += part.copy(text + n, sizeof text - n); };
    constexpr std::size_t count = std::size(built_in_code_pages);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) append(i + 1 == count ? " or " : ", ");
        append(built_in_code_pages[i]);
    }
    append(")");
    return {text, n};
}

// "the terminal's character set EUC-JP is neither ...".
std::string_view terminal_refusal(std::string_view terminal_name) {
    static char text[160];
    std::size_t n = 0;
    for (std::string_view part : {terminal_is, terminal_name.substr(0, max_shown), unknown_terminal})
        n += part.copy(text + n, sizeof text - n);
    return {text, n};
}

// The page named, then the terminal's set; where `system_console` is given,
// it tells whether the system's console shows the page itself, and the
// terminal's set is then asked only when file names are in it.
LettersRefusal find_letters(std::string_view name, CodePage& page, TerminalSet& terminal,
                            std::string_view& reason, bool* system_console) {
    SetName set;
    if (!read_set_name(name, set) || !find_code_page(set.text, page)) return LettersRefusal::page;
    const bool shown_by_system = system_console && os.console_shows_code_page(set.text);
    if (system_console) *system_console = shown_by_system;
    std::string_view terminal_name;
    if ((!shown_by_system || os.names_in_terminal_set()) && !find_terminal_set(terminal, terminal_name)) {
        reason = terminal_refusal(terminal_name);
        return LettersRefusal::terminal;
    }
    return LettersRefusal::none;
}

}  // namespace

void take_code_page_setting() {
    std::string_view value = code_page_setting();
    if (value.empty()) {
        name_files_in(nullptr);
        return;
    }
    static CodePage page;
    static TerminalSet terminal;
    std::string_view shown = value.substr(0, max_shown), reason;
    bool system_console = false;
    switch (find_letters(value, page, terminal, reason, &system_console)) {
        case LettersRefusal::page:
            refuse({code_page_variable, "=", shown, unknown_page, pages_to_try()});
        case LettersRefusal::terminal:
            refuse({code_page_variable, "=", shown, ": ", reason});
        case LettersRefusal::none:
            break;
    }
    name_files_in(&page);
    if (!system_console) start_console_edge(page, terminal);
}

}  // namespace talix::io::detail

namespace talix::io {

using platform::os;

std::string_view code_page_setting() {
    const char* value = os.environment(code_page_variable.data());
    return value ? value : "";
}

LettersRefusal find_letters(std::string_view name, CodePage& page, TerminalSet& terminal,
                            std::string_view& reason) {
    return detail::find_letters(name, page, terminal, reason, nullptr);
}

bool name_files_in(const CodePage* page) {
    static CodePage home;
    if (!page) {
        // Where the system has a code page for names of its own, they are in it.
        const char* name = os.names_code_page();
        if (!name || !find_code_page(name, home)) {
            detail::reset_file_system_names();
            return true;
        }
        page = &home;
    }
    TerminalSet system;
    if (os.names_in_terminal_set() && !find_terminal_set(system)) return false;
    detail::start_file_system_names(*page, system);
    return true;
}

}  // namespace talix::io
