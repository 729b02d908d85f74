// Character sets through the Windows calls: a code page number's table from
// MultiByteToWideChar, and the console window's own code pages, which the
// console converts with itself.
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "io/detail/platform/this_system.hpp"

namespace talix::io::platform::this_system {

namespace {

constexpr std::size_t max_page_digits = 5;

bool page_number(const char* name, UINT& page) {
    std::string_view n = name;
    if (n.empty() || n.size() > max_page_digits ||
        n.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    page = 0;
    for (char d : n) page = page * 10 + static_cast<UINT>(d - '0');
    return true;
}

bool is_surrogate(wchar_t w) { return w >= 0xD800 && w <= 0xDFFF; }

bool console_window(DWORD which) {
    DWORD mode;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

struct Saved {
    bool changed = false;
    UINT input = 0;
    UINT output = 0;
};
Saved saved;

// Ctrl-C, Ctrl-Break or the window closed: the code pages come back before
// the system's own handler ends the process.
BOOL WINAPI on_console_event(DWORD) {
    give_back_console();
    return FALSE;
}

}  // namespace

bool character_set(const char* name, CodePage& into) {
    UINT page;
    CPINFO info;
    if (!page_number(name, page) || !::IsValidCodePage(page) || !::GetCPInfo(page, &info) ||
        info.MaxCharSize != 1)
        return false;
    for (int b = 0; b < 256; ++b) {
        char byte = static_cast<char>(b);
        wchar_t w[2];
        int n = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, &byte, 1, w, 2);
        into.characters[b] = n == 1 && !is_surrogate(w[0]) ? static_cast<char32_t>(w[0]) : no_character;
    }
    return true;
}

// A console window shows its output code page; what goes elsewhere is
// written in UTF-8, as it is on Linux with today's locales.
const char* terminal_character_set() {
    static char name[max_page_digits + 1];
    UINT page = console_window(STD_OUTPUT_HANDLE) ? ::GetConsoleOutputCP() : CP_UTF8;
    if (page == CP_UTF8 || page == 0) return "UTF-8";
    std::snprintf(name, sizeof name, "%u", page);
    return name;
}

// The console window, if the process has one, shows and takes the data's
// code page for the run; redirected streams keep the code page's bytes.
bool console_shows_code_page(const char* name) {
    UINT page;
    UINT input = ::GetConsoleCP(), output = ::GetConsoleOutputCP();
    if (!page_number(name, page) || input == 0 || output == 0) return true;
    saved = {true, input, output};
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
    ::SetConsoleCP(page);
    ::SetConsoleOutputCP(page);
    return true;
}

void give_back_console() {
    if (!saved.changed) return;
    saved.changed = false;
    ::SetConsoleCP(saved.input);
    ::SetConsoleOutputCP(saved.output);
}

}  // namespace talix::io::platform::this_system
