/*
 * Finds a name for a unit whose file name is blank. The stored command line is tried first, one
 * argument for each call, and the console is asked when that gives nothing. The position in the
 * arguments is shared by all units, so the order of the calls decides which unit gets which
 * argument.
 */
#include "io/detail/file_name_question.hpp"

#include <cstdio>
#include <string_view>

#include "io/detail/console.hpp"
#include "io/detail/file_system_names.hpp"
#include "io/detail/platform.hpp"
#include <talix/io/chars.hpp>
#include <talix/io/errors.hpp>

namespace talix::io::detail {

namespace {

constexpr std::string_view question = "File name missing or blank - please enter file name";
constexpr std::int32_t answer_length = 80;  // the line end included

struct Arguments {
    int count = 0;
    char** values = nullptr;
    int used = 0;  // each argument serves one blank name, in order
};
Arguments arguments;

// An argument of blanks is used up without giving a name.
bool next_argument(Name& name) {
    // Index 0 is passed over: with a count of 2, the first call takes argument 1 and the second
    // finds 2 >= 2 and gives none.
    if (arguments.used + 1 >= arguments.count) return false;
    Name taken;
    take_argument(platform::os.argument(arguments.values, ++arguments.used), taken);
    name.assign(trimmed(taken.view()));
    return name.length > 0;
}

}  // namespace

// Keeps the pointer and not the strings, so argv must outlive the last blank name; a new call
// starts again at the first argument.
void keep_arguments(int argc, char** argv) { arguments = {argc, argv, 0}; }

std::int16_t file_name_for(std::int32_t unit, Name& name) {
    if (next_argument(name)) return 0;
    begin_own_line();
    for (;;) {
        char prompt[96];
        // The length returned is used unchecked, so the prompt must fit: 51 characters of
        // question, 9 of fixed text and at most 11 of number make 71 of the 96.
        int n = std::snprintf(prompt, sizeof prompt, "%.*s\r\nUNIT %d? ", static_cast<int>(question.size()),
                              question.data(), static_cast<int>(unit));
        console_put({prompt, static_cast<std::size_t>(n)});
        char answer[answer_length];
        std::int32_t length = 0;
        if (!console_line(answer, length)) return error::end_of_file;
        std::string_view typed = trimmed({answer, static_cast<std::size_t>(length)});
        // An overlong answer ends the statement with an error; only a blank one is asked for
        // again.
        if (typed.size() > max_name_length) return error::bad_file_name;
        if (!typed.empty()) {
            name.assign(typed);
            return 0;
        }
    }
}

}  // namespace talix::io::detail
